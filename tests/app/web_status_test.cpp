// The page's status hooks: what the browser test reads to assert that a
// finger walked or turned the player and where to tap a control.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "testutil/game_test.h"
#include "web_status.h"

namespace ky {
namespace {

class WebStatusTest : public test::HeadlessGameTest {
 protected:
  void SetUp() override {
    engine.screen.width = 1600;
    engine.screen.height = 1200;
    LoadTestScene("app/scenes/web_status.json");
    Frames(1);
  }
};

TEST_F(WebStatusTest, ReportsThePlayersPlaceHeadingAndPitch) {
  auto j = nlohmann::json::parse(WebStatusJson(app, 7));
  EXPECT_EQ(j["frames"], 7);
  EXPECT_EQ(j["scene"], engine.scene()->name());
  EXPECT_EQ(j["width"], 1600);
  ASSERT_TRUE(j["player"].is_array());
  EXPECT_NEAR(j["player"][0].get<double>(), 1, 1e-3);
  EXPECT_NEAR(j["player"][2].get<double>(), 2, 1e-3);
  // Turned 90 degrees about y: facing +x.
  EXPECT_NEAR(j["heading"].get<double>(), 90, 0.1);
  // The eye is tipped by 30 degrees; only the sign depends on the convention.
  EXPECT_NEAR(std::abs(j["pitch"].get<double>()), 30, 0.1);

  Obj("Player").transform().SetLocalEulerAngles({0, -45, 0});
  j = nlohmann::json::parse(WebStatusJson(app, 8));
  EXPECT_NEAR(j["heading"].get<double>(), -45, 0.1);
}

TEST_F(WebStatusTest, WithoutAPlayerTheStatusHasNoPlace) {
  engine.scene()->Find("Player")->SetTag("");
  auto j = nlohmann::json::parse(WebStatusJson(app, 0));
  EXPECT_FALSE(j.contains("player"));
}

// Rectangles come back from the top-left corner, in drawable pixels, so
// the page can scale them to CSS pixels and tap them.
TEST_F(WebStatusTest, PlacesAControlFromTheTopLeftCorner) {
  auto j = nlohmann::json::parse(WebRectJson(app, "Hud/Skip"));
  ASSERT_TRUE(j.is_object());
  EXPECT_TRUE(j["visible"]);
  // Canvas scale 1200/600 = 2: a 100x40 box centred 100 and 50 units in
  // from the top-right corner.
  std::vector<double> r = j["rect"];
  EXPECT_NEAR(r[0], 1600 - 300, 0.5);
  EXPECT_NEAR(r[1], 100 - 40, 0.5);
  EXPECT_NEAR(r[2], 1600 - 100, 0.5);
  EXPECT_NEAR(r[3], 100 + 40, 0.5);
}

TEST_F(WebStatusTest, AnUnknownOrHiddenControlIsSaidSo) {
  EXPECT_EQ(WebRectJson(app, "Hud/NoSuchThing"), "null");
  EXPECT_EQ(WebRectJson(app, "Player"), "null") << "no rectangle";
  auto j = nlohmann::json::parse(WebRectJson(app, "Hud/Hidden"));
  EXPECT_FALSE(j["visible"]);
}

}  // namespace
}  // namespace ky
