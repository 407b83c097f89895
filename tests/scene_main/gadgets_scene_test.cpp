// The gadgets in the real game scene: the help overlay on its key, the
// flashlight's drain and recharge, a radar picked up in the facility, the
// inventory's turning models and the lounge's TV character.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/gadgets/display_item.h"
#include "game/gadgets/flashlight_script.h"
#include "game/gadgets/item_radar.h"
#include "game/interaction/interact_manager.h"
#include "game/items/item.h"
#include "game/items/item_manager.h"
#include "main_scene_fixture.h"
#include "platform/geometry/mesh_shape.h"
#include "platform/input/virtual_input.h"
#include "platform/view/camera.h"
#include "platform/render/light.h"
#include "platform/ui/ui_text.h"

namespace ky::test {
namespace {

class GadgetsSceneTest : public MainSceneTest {
 protected:
  // One frame with the virtual button held, one with it let go.
  void Tap(VirtualInput::Button b) {
    auto* input = engine.Service<VirtualInput>();
    ASSERT_NE(input, nullptr);
    input->BeginFrame();
    input->SetButton(b, true);
    Frames(1);
    input->BeginFrame();
    input->SetButton(b, false);
    Frames(1);
  }
};

TEST_F(GadgetsSceneTest, TheHelpKeyOpensTheOverlayAndClosesItAgain) {
  StartPlay();
  ASSERT_FALSE(Paused());
  Tap(VirtualInput::kHelp);
  EXPECT_TRUE(Paused());
  EXPECT_TRUE(Shown("GadgetsCanvas/Help"));
  EXPECT_FALSE(Shown("Hud/GameUI/Help")) << "the game's controls are away while it is open";
  Seconds(1);
  Tap(VirtualInput::kHelp);
  EXPECT_FALSE(Paused());
  EXPECT_FALSE(Shown("GadgetsCanvas/Help"));
}

TEST_F(GadgetsSceneTest, TheFlashlightStartsFullAndLosesABarOnTheNormalLevelsSchedule) {
  StartPlay();
  // A catch would hold the world, and the light with it: the creature is
  // kept out of this minute of standing still.
  Find("Enemy")->SetActive(false);
  auto& script = Get<FlashlightScript>("Gadgets/Flashlight");
  auto& light = Get<Light>("Player/Camera/Flashlight");
  EXPECT_EQ(script.battery, 5);
  // The scene's light is the full battery's.
  EXPECT_FLOAT_EQ(light.intensity, FlashlightScript::IntensityFor(5, 0.1f));
  EXPECT_FLOAT_EQ(light.spotAngle, FlashlightScript::SpotAngleFor(5));
  const float perBar = script.speed;  // already scaled by the level
  script.time = 0;
  Seconds(perBar - 0.5f);
  EXPECT_EQ(script.battery, 5);
  Seconds(1);
  EXPECT_EQ(script.battery, 4);
  EXPECT_FALSE(Shown("Hud/GameUI/Light/Bar4"));
  EXPECT_LT(light.spotAngle, FlashlightScript::SpotAngleFor(5));
}

TEST_F(GadgetsSceneTest, ABatteryPickedUpRechargesTheFlashlightOnItsKey) {
  StartPlay();
  auto& script = Get<FlashlightScript>("Gadgets/Flashlight");
  script.BatteryDown();
  script.BatteryDown();
  Get<Item>("Pickups/Blue/Battery0").Interact();
  ASSERT_EQ(Get<ItemManager>("ItemManager").battery, 1);
  Tap(VirtualInput::kBattery);
  EXPECT_EQ(script.battery, 4);
  EXPECT_EQ(Get<ItemManager>("ItemManager").battery, 0);
  EXPECT_TRUE(Shown("Hud/GameUI/Light/Bar3"));
}

// The battery key with no battery to put in says so, instead of nothing.
TEST_F(GadgetsSceneTest, TheBatteryKeyWithNoBatterySaysSo) {
  StartPlay();
  auto& script = Get<FlashlightScript>("Gadgets/Flashlight");
  script.BatteryDown();
  ASSERT_EQ(Get<ItemManager>("ItemManager").battery, 0);
  Tap(VirtualInput::kBattery);
  EXPECT_EQ(script.battery, 4);
  EXPECT_TRUE(Shown("Story/Toast/Box"));
  EXPECT_EQ(Get<ky::Text>("Story/Toast/Box/Label").text, "電池を持っていない。");
}

// The item pages have a second way in, from the inventory: a tap on an
// item's name opens its page, whose own back control returns there.
TEST_F(GadgetsSceneTest, AnItemsNameInTheInventoryOpensItsPageAndItsBackReturns) {
  StartPlay();
  Tap(VirtualInput::kInventory);
  ASSERT_TRUE(Shown("InventoryCanvas/Panel"));
  for (int n : {0, 4}) {
    const std::string page = "GadgetsCanvas/ItemPage" + std::to_string(n);
    ASSERT_TRUE(events().TapPath("InventoryCanvas/Panel/Slots/Slot" + std::to_string(n) + "/Name"));
    Frames(1);
    EXPECT_TRUE(Shown(page)) << n;
    EXPECT_TRUE(Shown(page + "/Back1"));
    EXPECT_FALSE(Shown(page + "/Back2"));
    EXPECT_FALSE(Shown("InventoryCanvas/Panel"));
    EXPECT_TRUE(Paused());
    ASSERT_TRUE(events().TapPath(page + "/Back1"));
    Frames(1);
    EXPECT_FALSE(Shown(page));
    EXPECT_TRUE(Shown("InventoryCanvas/Panel")) << "back to the inventory";
  }
  Tap(VirtualInput::kInventory);
  EXPECT_FALSE(Paused());
}

TEST_F(GadgetsSceneTest, ARadarPickedUpPointsAtTheNearestItemStillLyingAbout) {
  StartPlay();
  Get<Item>("Pickups/Red/Radar0").Interact();
  EXPECT_TRUE(Paused()) << "the scan holds the world";
  EXPECT_TRUE(Shown("GadgetsCanvas/RadarDisplay"));
  Seconds(2.6f);
  EXPECT_FALSE(Paused());
  auto& tracker = Get<ItemRadar>("Player/Camera/Radar0");
  ASSERT_GE(tracker.ItemFoundNumber(), 0);
  // No untaken item lies nearer than the one it points at.
  const Vec3 here = tracker.transform().position();
  const float d = glm::length(tracker.nearItem->transform().position() - here);
  for (Item* item : tracker.items) {
    if (item->get) continue;
    EXPECT_GE(glm::length(item->transform().position() - here) + 1e-4f, d) << item->gameObject().path();
  }
  Frames(1);
  EXPECT_TRUE(Shown("GadgetsCanvas/Radar/Blip0"));
  EXPECT_EQ(Get<ItemManager>("ItemManager").itemRadar, 0);
}

TEST_F(GadgetsSceneTest, TheInventorysModelsTurnWhileItIsOpen) {
  StartPlay();
  auto& model = Get<DisplayItem>("Showcase/Inventory1/Model");
  const Quat rest = model.transform().localRotation();
  ASSERT_TRUE(Press("Hud/GameUI/ItemButton"));
  Seconds(1);
  EXPECT_TRUE(model.rotation);
  EXPECT_LT(std::abs(glm::dot(model.transform().localRotation(), rest)), 0.9999f) << "it turned";
}

TEST_F(GadgetsSceneTest, TheLoungesTvCharacterAnswersTheHandButton) {
  StartPlay();
  PutPlayer({21.6f, 0, 15.5f});
  Frames(2);
  GameObject& view = *Find("Player/Camera");
  view.transform().LookAt(Find("Gadgets/Tovi")->transform().position());
  Get<InteractManager>("Player/Camera").HandButton();
  // Either it vanished, or the draw fell on the scare.
  EXPECT_TRUE(!Shown("Gadgets/Tovi") || Shown("GadgetsCanvas/TvScare"));
  Seconds(3);
  EXPECT_TRUE(Shown("Gadgets/Tovi")) << "back after its second and a half";
}

}  // namespace
}  // namespace ky::test

namespace ky::test {
namespace {

// Every inventory model stays inside its picture whichever way it is turned:
// a drag turns it about any axis, so the sphere round its pivot that holds
// every mesh must fit the camera's view, with a margin round the edge.
TEST_F(GadgetsSceneTest, EveryInventoryModelFitsItsPictureAtAnyAngle) {
  for (int i = 0; i < 5; ++i) {
    const std::string slot = "Showcase/Inventory" + std::to_string(i);
    SCOPED_TRACE(slot);
    GameObject* model = Find(slot + "/Model");
    GameObject* camObj = Find(slot + "/Camera");
    ASSERT_NE(model, nullptr);
    ASSERT_NE(camObj, nullptr);
    const Camera* cam = camObj->GetComponent<Camera>();
    ASSERT_NE(cam, nullptr);
    const Vec3 pivot = model->transform().position();
    float radius = 0;
    std::vector<GameObject*> stack{model};
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      for (GameObject* c : o->children()) stack.push_back(c);
      auto* shape = o->GetComponent<MeshShape>();
      if (!shape) continue;
      for (const Vec3& p : shape->mesh().positions)
        radius = std::max(radius, glm::length(o->transform().TransformPoint(p) - pivot));
    }
    ASSERT_GT(radius, 0.f) << "no mesh";
    const float distance = glm::length(camObj->transform().position() - pivot);
    ASSERT_GT(distance, radius) << "the camera is inside the model";
    // The sphere's half-angle as the camera sees it, against the view's,
    // with a tenth of it kept clear at the edge.
    const float seen = glm::degrees(std::asin(radius / distance));
    EXPECT_LE(seen, 0.9f * cam->fieldOfView * 0.5f) << "reaches past its picture: " << seen << " degrees of "
                                                    << cam->fieldOfView * 0.5f;
  }
}

}  // namespace
}  // namespace ky::test
