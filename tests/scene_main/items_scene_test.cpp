// The game scene's items played headless: the six rings found as a player
// finds them give the exit key; candy keeps a runner going.
#include <string>

#include "game/items/item.h"
#include "platform/input/virtual_input.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_text.h"
#include "ring_hunt.h"

namespace ky::test {
namespace {

TEST_F(RingHuntTest, SixRingsFoundWithTheStickAndTheHandGiveTheKey) {
  StartPlay();
  Find("Enemy/Sense")->SetActive(false);
  EXPECT_EQ(Get<Text>("Hud/GameUI/Rings/Count").text, "\u00D7 0");
  TakeEveryRing();
  EXPECT_EQ(items().ukiwa, 6);
  EXPECT_TRUE(items().key);
  EXPECT_EQ(Get<Text>("Hud/GameUI/Rings/Count").text, "\u00D7 6");
  EXPECT_TRUE(Find("InventoryCanvas/Panel/Slots/KeySlot")->activeSelf()) << "the key's entry in the inventory";
  EXPECT_FALSE(Paused());
  EXPECT_FALSE(Shown("RingBoxCanvas/Panel"));

  // The inventory, opened with the ITEM control, lists them.
  ASSERT_TRUE(Tap("Hud/GameUI/ItemButton"));
  EXPECT_TRUE(Paused()) << "the world waits while the inventory is open";
  EXPECT_EQ(Get<Text>("InventoryCanvas/Panel/Slots/Slot0/Count").text, "6 / 6");
  EXPECT_TRUE(Shown("InventoryCanvas/Panel/Slots/KeySlot"));
  Step();
  EXPECT_TRUE(Shown("Showcase/InventoryKey")) << "the key's model is drawn for its slot";
  ASSERT_TRUE(Tap("InventoryCanvas/Panel/Back"));
  EXPECT_FALSE(Paused());
  Step();
  EXPECT_FALSE(Shown("Showcase/InventoryKey"));
}

TEST_F(RingHuntTest, EveryItemLiesOnASpawnPointOfItsGroup) {
  Frames(1);
  for (const char* group : {"Blue", "Red"}) {
    GameObject* g = Find(std::string("Pickups/") + group);
    ASSERT_EQ(g->childCount(), 15u);
    for (std::size_t i = 0; i < g->childCount(); ++i) {
      const Vec3 at = g->child(i)->transform().position();
      bool onPoint = false;
      for (std::size_t k = 0; k < Find("Level/Spawns")->childCount() && !onPoint; ++k) {
        GameObject* s = Find("Level/Spawns")->child(k);
        onPoint = s->name().rfind(group, 0) == 0 && glm::length(s->transform().position() - at) < 1e-4f;
      }
      EXPECT_TRUE(onPoint) << g->child(i)->path();
    }
  }
}

// The inventory key opens the screen and, pressed again, closes it: one
// press is one step, though the back control answering to the same key
// comes up in the very frame of the press.
TEST_F(RingHuntTest, TheInventoryKeyOpensAndClosesTheInventory) {
  StartPlay();
  auto& keys = *engine.Service<VirtualInput>();
  auto press = [&] {
    keys.BeginFrame();
    keys.SetButton(VirtualInput::kInventory, true);
    Frames(1);
    keys.BeginFrame();
    keys.SetButton(VirtualInput::kInventory, false);
    Frames(1);
  };
  press();
  EXPECT_TRUE(Shown("InventoryCanvas/Panel"));
  EXPECT_TRUE(Paused());
  EXPECT_TRUE(Shown("Showcase/Inventory0")) << "the ring's model is drawn for its slot";
  press();
  EXPECT_FALSE(Shown("InventoryCanvas/Panel"));
  EXPECT_FALSE(Paused());
  EXPECT_FALSE(Shown("Showcase/Inventory0"));
}

// Running until the stamina is spent eats a candy held, and the run goes on.
TEST_F(RingHuntTest, ACandyIsEatenWhenTheStaminaRunsOut) {
  StartPlay();
  Find("Enemy/Sense")->SetActive(false);
  GameObject* candy = Find("Pickups/Blue/Candy0");
  ASSERT_TRUE(Take(*candy));
  EXPECT_EQ(items().candy, 1);
  EXPECT_EQ(Get<Text>("Hud/GameUI/Candy/Count").text, "\u00D7 1");
  ASSERT_TRUE(Tap("Hud/GameUI/RunButton"));
  ASSERT_TRUE(player->running());
  Face(Waypoint(0));
  HoldStick();
  ASSERT_TRUE(RunUntil([&] { return items().candy == 0; }, 30)) << "the candy was never eaten";
  EXPECT_TRUE(player->running()) << "the candy keeps the run going";
  EXPECT_GT(Get<Slider>("Hud/GameUI/Stamina").value(), 0.3f);
  EXPECT_EQ(Get<Text>("Hud/GameUI/Candy/Count").text, "\u00D7 0");
  EXPECT_EQ(app.prefs().GetInt("限界を越えて", 0), 1);
  ASSERT_TRUE(RunUntil([&] { return !player->running(); }, 30)) << "with no candy left, the run ends";
}

}  // namespace
}  // namespace ky::test
