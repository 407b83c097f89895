// The gadgets in the real game scene: the help overlay on its key, the
// flashlight's drain on the scene's values.
#include <gtest/gtest.h>

#include "game/gadgets/flashlight_script.h"
#include "main_scene_fixture.h"
#include "platform/input/virtual_input.h"
#include "platform/render/light.h"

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

}  // namespace
}  // namespace ky::test
