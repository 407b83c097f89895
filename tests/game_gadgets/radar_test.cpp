#include <gtest/gtest.h>

#include <string>

#include "game/core/pause_script.h"
#include "game/gadgets/item_radar.h"
#include "game/items/item.h"
#include "game/items/item_manager.h"
#include "game/story/zarn_localization_script.h"
#include "gadgets_fixture.h"
#include "platform/anim/animator.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"
#include "platform/view/camera.h"

namespace ky::test {
namespace {

// Where the blip goes, on a 1920 x 1080 screen with a circle of 400 pixels.
struct BlipCase {
  const char* what;
  Vec3 screen;
  Vec2 position;
  bool onRim;
};
class BlipPlacement : public ::testing::TestWithParam<BlipCase> {};

TEST_P(BlipPlacement, FollowsTheItemOnScreenOrLiesOnTheRimInItsDirection) {
  const BlipCase c = GetParam();
  ItemRadar::Blip b = ItemRadar::PlaceBlip(c.screen, 1920, 1080, 400);
  EXPECT_EQ(b.onRim, c.onRim) << c.what;
  EXPECT_NEAR(b.position.x, c.position.x, 1e-3) << c.what;
  EXPECT_NEAR(b.position.y, c.position.y, 1e-3) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlipPlacement,
    ::testing::Values(
        BlipCase{"in front, near the centre", {1060, 580, 3}, {100, 40}, false},
        BlipCase{"in front, off to the right", {1660, 540, 3}, {400, 0}, true},
        // Only 30 pixels off centre, but 500 units away: the depth counts.
        BlipCase{"in front but far", {990, 540, 500}, {400, 0}, true},
        // A point behind the camera projects mirrored: flipped back, the blip
        // lies on the item's own side (here, the left).
        BlipCase{"behind, projected to the right", {1060, 540, -2}, {-400, 0}, true},
        BlipCase{"behind, straight back", {960, 540, -2}, {0, 0}, true},
        BlipCase{"odd width halves down", {961, 541, 1}, {1, 1}, false}));

class RadarTest : public GadgetsTest {
 protected:
  void SetUp() override {
    Load("radar");
    Frames(1);
    Get<PauseScript>("Pause").PauseEnd();
  }
  ItemRadar& radar(int i) { return Get<ItemRadar>("Player/Camera/Radar" + std::to_string(i)); }
  Item& item(const char* name) { return Get<Item>(std::string("World/") + name); }
  ItemManager& items() { return Get<ItemManager>("Items"); }
  bool Paused() { return Get<PauseScript>("Pause").IsPaused(); }
  // The toast's line, in whatever language the table was read in.
  std::string Toast() {
    return Obj("Ui/Toast/Line").activeSelf() ? Get<Text>("Ui/Toast/Line").text : std::string();
  }
  static std::string Said(std::string_view key) { return ZarnLocalizationScript::GetText(std::string(key)); }
  // A radar picked up: counted, and the scan started on a tracker.
  void Scan(int tracker) {
    ++items().itemRadar;
    radar(tracker).ItemScan();
  }
};

TEST_F(RadarTest, AScanStopsTheWorldPlaysTheDisplayAndFindsTheNearestItem) {
  Obj("Ui/Display/Dial").transform().SetLocalEulerAngles({0, 0, 45});
  Scan(0);
  EXPECT_TRUE(Paused());
  EXPECT_TRUE(Obj("Ui/Display").activeSelf());
  Frames(1);
  // Shown first, then played: the display runs the scan, not its entry state.
  EXPECT_TRUE(Get<Animator>("Ui/Display").IsInState("ItemRadarAnimation"));
  Run(1.875f);
  EXPECT_EQ(radar(0).ItemFoundNumber(), -1) << "still scanning";
  Run(0.25f);
  EXPECT_FALSE(Paused());
  EXPECT_FALSE(Obj("Ui/Display").activeSelf());
  EXPECT_EQ(items().itemRadar, 0) << "the radar is used up";
  // D is nearer but already taken; A and B are equally near, A comes first.
  EXPECT_EQ(radar(0).ItemFoundNumber(), 0);
  EXPECT_EQ(radar(0).nearItem, &Obj("World/A"));
  EXPECT_TRUE(radar(0).get);
  EXPECT_EQ(Toast(), Said("アイテムの位置を一つ特定した。"));
}

TEST_F(RadarTest, TwoRadarsPointAtTwoDifferentItemsWithTwoBlips) {
  Scan(0);
  Run(2.125f);
  Scan(1);
  Run(2.125f);
  EXPECT_EQ(radar(0).ItemFoundNumber(), 0);
  EXPECT_EQ(radar(1).ItemFoundNumber(), 1) << "the tie's other item, not the one tracked";
  EXPECT_TRUE(Obj("Ui/Radar/Blip0").activeSelf());
  EXPECT_TRUE(Obj("Ui/Radar/Blip1").activeSelf());
  // B lies behind the camera on the left: on the rim, on its own side.
  Vec2 p = Get<RectTransform>("Ui/Radar/Blip1").anchoredPosition;
  EXPECT_NEAR(glm::length(p), radar(1).radius, 1e-3);
  EXPECT_LT(p.x, -radar(1).radius * 0.99f);
  EXPECT_FLOAT_EQ(radar(1).radius, 1920 / 4.5f);
}

// The pin the blip shows: its world corners, which the overlay draws.
float PinArea(RectTransform& pin) {
  Vec3 c[4];
  pin.GetWorldCorners(c);
  return std::abs(glm::length(Vec2(c[1] - c[0])) * glm::length(Vec2(c[3] - c[0])));
}

class BlipOnScreen : public RadarTest, public ::testing::WithParamInterface<int> {};

TEST_P(BlipOnScreen, ABlipInsideTheCircleSitsOverTheItemOnAnyScreen) {
  const int width = GetParam();
  engine.screen = {width, width * 9 / 16};
  Frames(1);
  Obj("World/A").transform().SetPosition({0.5f, 0.25f, 4});
  Scan(0);
  Run(2.125f);
  ASSERT_EQ(radar(0).ItemFoundNumber(), 0);
  Vec3 s = Get<Camera>("Player/Camera").WorldToScreenPoint({0.5f, 0.25f, 4});
  auto& blip = Get<RectTransform>("Ui/Radar/Blip0");
  Vec3 at = blip.worldPosition();  // the overlay's world is screen pixels
  EXPECT_NEAR(at.x, s.x, 0.5f);
  EXPECT_NEAR(at.y, s.y, 0.5f);
  EXPECT_NEAR(Obj("Ui/Radar/Blip0").transform().localEulerAngles().x, 270, 1e-3);
  // Its own axes lie edge-on; the pin it carries faces the viewer.
  EXPECT_GT(PinArea(Get<RectTransform>("Ui/Radar/Blip0/Pin/Head")), 100);
}

INSTANTIATE_TEST_SUITE_P(Screens, BlipOnScreen, ::testing::Values(1920, 960, 2560));

TEST_F(RadarTest, ABlipOnTheRimStillFacesTheViewer) {
  Scan(0);
  Run(2.125f);
  Obj("World/A").transform().SetPosition({-30, 0, 2});  // far to the left
  Frames(1);
  Vec3 at = Get<RectTransform>("Ui/Radar/Blip0").worldPosition();
  EXPECT_NEAR(at.x, 960 - radar(0).radius, 1);
  EXPECT_GT(PinArea(Get<RectTransform>("Ui/Radar/Blip0/Pin/Head")), 100);
}

TEST_F(RadarTest, PickingUpTheTrackedItemHidesTheBlipForGood) {
  Scan(0);
  Run(2.125f);
  ASSERT_TRUE(Obj("Ui/Radar/Blip0").activeSelf());
  item("A").get = true;
  Frames(1);
  EXPECT_FALSE(Obj("Ui/Radar/Blip0").activeSelf());
  EXPECT_FALSE(radar(0).get);
  EXPECT_EQ(radar(0).ItemFoundNumber(), 0) << "done, not idle: never chosen again";
}

TEST_F(RadarTest, WithNothingLeftToFindTheRadarIsUsedUpAndTheTrackerStaysFree) {
  Scan(0);
  Run(2.125f);  // A tracked
  item("B").get = true;
  item("C").get = true;
  Scan(1);
  Run(2.125f);
  EXPECT_EQ(radar(1).ItemFoundNumber(), -1);
  EXPECT_FALSE(radar(1).get);
  EXPECT_EQ(items().itemRadar, 0);
  EXPECT_EQ(Toast(), Said("アイテムは見つからなかった。"));
  EXPECT_FALSE(Paused());
  EXPECT_FALSE(Obj("Ui/Radar/Blip1").activeSelf());
}

TEST_F(RadarTest, EachRadarPickedUpGoesToTheNextFreeTrackerAndOneTooManyIsUsedUpAtOnce) {
  items().ItemGet("radar");
  EXPECT_TRUE(radar(0).radarAnimationRunning());
  Run(2.125f);
  items().ItemGet("radar");
  EXPECT_TRUE(radar(1).radarAnimationRunning());
  Run(2.125f);
  ASSERT_EQ(radar(1).ItemFoundNumber(), 1);
  Run(2);  // the toast has gone
  // Both trackers are spent: a third radar has nothing it could point at.
  items().ItemGet("radar");
  EXPECT_EQ(items().itemRadar, 0);
  EXPECT_FALSE(Paused());
  EXPECT_EQ(Toast(), Said("アイテムは見つからなかった。"));
}

}  // namespace
}  // namespace ky::test
