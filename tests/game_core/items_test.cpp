/*
 * Checks how picking up and using items changes the counts, the texts, the stored preferences and
 * the sounds. Pickups go either straight into the manager through ItemGet with a type string, or
 * through an Item in the scene, whose Interact also marks it taken and hides it. Each test starts
 * from a freshly loaded scene. Several write the count fields directly to set up a state, which
 * leaves the texts alone until a manager call refreshes them.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/items/item.h"
#include "game/items/item_manager.h"
#include "game_fixture.h"
#include "platform/ui/ui_text.h"

namespace ky::test {
namespace {

class ItemsTest : public GameTest {
 protected:
  void SetUp() override {
    Load("items");
    Frames(1);
  }
  ItemManager& items() { return Get<ItemManager>("Items"); }
  std::string TextOf(const std::string& path) { return Get<Text>(path).text; }
  // One-shots started so far, by clip.
  int Played(std::string_view clip) { return CountAudio(AudioLogEntry::Kind::Start, clip); }
  // Counts starts of every clip. Compared with Played for one clip, it shows that no other sound
  // was started.
  int AllPlayed() {
    int n = 0;
    for (const auto& e : audio().log()) n += e.kind == AudioLogEntry::Kind::Start;
    return n;
  }
};

struct PickupCase {
  const char* type;
  // A pointer to member lets one test body read a different counter for each case.
  int ItemManager::*count;
  const char* hudText;  // nullptr: no HUD counter
  const char* clip;
  int held = 2;  // after two pickups
};
class Pickups : public ItemsTest, public ::testing::WithParamInterface<PickupCase> {};

TEST_P(Pickups, CountTheItemUpdateItsCounterAndPlayThePickupSound) {
  const PickupCase c = GetParam();
  items().ItemGet(c.type);
  items().ItemGet(c.type);
  EXPECT_EQ(items().*c.count, c.held);
  if (c.hudText) {
    EXPECT_EQ(TextOf(c.hudText), "\u00D7 2");
  }
  EXPECT_EQ(Played(c.clip), 2);
  EXPECT_EQ(AllPlayed(), 2);
}

INSTANTIATE_TEST_SUITE_P(Types, Pickups,
                         ::testing::Values(PickupCase{"ukiwa", &ItemManager::ukiwa, "UI/Ukiwa", "key_get"},
                                           PickupCase{"candy", &ItemManager::candy, "UI/Candy", "item_pickup"},
                                           PickupCase{"battery", &ItemManager::battery, "UI/Battery", "item_pickup"},
                                           PickupCase{"cassette", &ItemManager::cassette, nullptr, "item_pickup"},
                                           // No tracker in this scene: each radar is used up at once.
                                           PickupCase{"radar", &ItemManager::itemRadar, nullptr, "item_pickup", 0}));

TEST_F(ItemsTest, CassettesAreBankedForTheCollectionUpToAThousand) {
  items().ItemGet("cassette");
  EXPECT_EQ(prefs().GetInt("cassette", 0), 1);
  // The stored total is moved close to the limit by hand: the next pickup takes 999 to 1000 and
  // the one after leaves it at 1000.
  prefs().SetInt("cassette", 999);
  items().ItemGet("cassette");
  EXPECT_EQ(prefs().GetInt("cassette", 0), 1000);
  items().ItemGet("cassette");
  EXPECT_EQ(prefs().GetInt("cassette", 0), 1000);
  EXPECT_EQ(items().cassette, 3) << "the run's count is not capped";
}

TEST_F(ItemsTest, AnItemOfAnUnknownTypeIsHiddenAndCountsNothing) {
  Get<Item>("World/Odd").Interact();
  EXPECT_FALSE(Obj("World/Odd").activeSelf());
  EXPECT_TRUE(Get<Item>("World/Odd").get);
  // The sum is zero only if none of the five counters moved, as pickups do not make a count
  // negative.
  EXPECT_EQ(items().ukiwa + items().candy + items().battery + items().cassette + items().itemRadar, 0);
  EXPECT_EQ(AllPlayed(), 0);
}

TEST_F(ItemsTest, UsingAnItemCountsItMarksItTakenAndHidesIt) {
  Get<Item>("World/Candy").Interact();
  EXPECT_EQ(items().candy, 1);
  EXPECT_TRUE(Get<Item>("World/Candy").get);
  EXPECT_FALSE(Obj("World/Candy").activeSelf());
  // Five rings are put in directly, so the pickup below is the sixth.
  items().ukiwa = 5;
  Get<Item>("World/Ring").Interact();
  EXPECT_EQ(TextOf("UI/Ukiwa"), "\u00D7 6") << "the sixth ring is counted before the ring box";
  EXPECT_TRUE(items().get[4]);
}

TEST_F(ItemsTest, EatingACandyPlaysItsSoundCountsDownAndGrantsTheFirstTimeOnly) {
  items().candy = 2;
  items().CandyUse();
  EXPECT_EQ(items().candy, 1);
  EXPECT_EQ(TextOf("UI/Candy"), "\u00D7 1");
  EXPECT_EQ(Played("unlock"), 1);
  EXPECT_EQ(prefs().GetInt("限界を越えて", 0), 1);
  // The state is moved off 1 so that a second grant would show: if eating wrote the key again, it
  // would no longer read 3.
  prefs().SetInt("限界を越えて", 3);  // seen in the list since
  items().CandyUse();
  EXPECT_EQ(prefs().GetInt("限界を越えて", 0), 3);
}

TEST_F(ItemsTest, TheInventoryShowsBothSetsOfCounters) {
  items().ukiwa = 3;
  items().candy = 2;
  items().battery = 1;
  items().itemRadar = 4;
  // The counts above are plain fields, so this call is what carries them into the ten texts.
  items().UpdateInventory();
  const char* expected[] = {"3 / 6", "\u00D7 2", "\u00D7 1", "\u00D7 0", "\u00D7 4"};
  // The first set is Inv0 to Inv4 and the second Inv5 to Inv9, in the same order. Set 1 with k = 2
  // is Inv7, the battery text, which reads 1.
  for (int set = 0; set < 2; ++set)
    for (int k = 0; k < 5; ++k)
      EXPECT_EQ(TextOf("UI/Inventory/Inv" + std::to_string(set * 5 + k)), expected[k]) << set << "/" << k;
}

TEST_F(ItemsTest, TheFirstLiveInventoryIsTheInstance) {
  EXPECT_EQ(ItemManager::instance.Get(), &items());
}

}  // namespace
}  // namespace ky::test
