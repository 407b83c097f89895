#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "items_fixture.h"
#include "platform/core/random.h"

namespace ky::test {
namespace {

class PlacementTest : public ItemsTest {
 protected:
  // Loads the fixture with the shared generator seeded, and runs its first
  // frame; returns the point each placed item lies on ("Blue (7)", ...).
  std::vector<std::string> Placed(std::uint64_t seed) {
    engine.random().Reseed(seed);
    Load("placement");
    Frames(1);
    std::vector<std::string> at;
    for (int i = 0; i < 15; ++i) at.push_back(PointUnder("Items/B" + std::to_string(i), "Blue", 33));
    for (int i = 0; i < 15; ++i) at.push_back(PointUnder("Items/R" + std::to_string(i), "Red", 34));
    return at;
  }
  // The point of `group` the item stands on, with the point's rotation; ""
  // if none.
  std::string PointUnder(const std::string& item, const std::string& group, int points) {
    const Transform& t = Obj(item).transform();
    for (int p = 0; p < points; ++p) {
      const std::string name = group + " (" + std::to_string(p) + ")";
      const Transform& s = Obj("Spawns/" + name).transform();
      if (glm::length(t.position() - s.position()) < 1e-4f) {
        EXPECT_NEAR(std::abs(glm::dot(t.rotation(), s.rotation())), 1.0f, 1e-5f) << item << " on " << name;
        return name;
      }
    }
    return "";
  }
};

TEST_F(PlacementTest, FifteenItemsOfEachGroupLieOnDistinctPointsOfTheirGroup) {
  std::set<std::string> used;  // over all seeds: every point gets used sooner or later
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE(seed);
    std::vector<std::string> at = Placed(seed);
    std::set<std::string> blue(at.begin(), at.begin() + 15), red(at.begin() + 15, at.end());
    ASSERT_EQ(blue.count(""), 0u) << "a blue item lies on no blue point";
    ASSERT_EQ(red.count(""), 0u) << "a red item lies on no red point";
    ASSERT_EQ(blue.size(), 15u) << "two blue items share a point";
    ASSERT_EQ(red.size(), 15u) << "two red items share a point";
    EXPECT_EQ(Obj("Items/B15").transform().position(), Vec3(0, 5, 0)) << "an item past the fifteenth stays put";
    used.insert(at.begin(), at.end());
  }
  EXPECT_EQ(used.size(), 33u + 34u) << "the last red point (33) and the last blue (32) are drawn too";
}

TEST_F(PlacementTest, TheSameSeedGivesTheSamePlacementAndAnotherSeedAnother) {
  const std::vector<std::string> first = Placed(42);
  EXPECT_EQ(Placed(42), first);
  EXPECT_NE(Placed(43), first);
}

TEST_F(PlacementTest, ItemsArePlacedOnceOnly) {
  Placed(7);
  const Vec3 at = Obj("Items/R3").transform().position();
  Obj("Items/R3").transform().SetPosition(Vec3(50, 0, 50));  // say, it was carried off
  Obj("Placement").SetActive(false);
  Frames(1);
  Obj("Placement").SetActive(true);
  Frames(1);
  EXPECT_EQ(Obj("Items/R3").transform().position(), Vec3(50, 0, 50));
  EXPECT_NE(at, Vec3(50, 0, 50));
}

}  // namespace
}  // namespace ky::test
