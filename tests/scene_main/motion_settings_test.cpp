// The motion settings in play: the flashlight's sway, the head's bob and
// the camera's shake at the catch each follow their setting, down to none,
// and the field of view is the chosen one from the first frame of play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "game/core/camera_motion.h"
#include "game/core/options.h"
#include "main_scene_fixture.h"
#include "platform/input/virtual_input.h"
#include "platform/view/camera.h"

namespace ky::test {
namespace {

struct MotionCase {
  const char* key;
  float value;
};

class MotionSettingsTest : public MainSceneTest, public testing::WithParamInterface<MotionCase> {
 protected:
  VirtualInput& keys() { return *engine.Service<VirtualInput>(); }
  // The most a measure strays while the player walks on for two seconds.
  template <class F>
  float MostWhileWalking(F measure) {
    float most = 0;
    keys().SetKeyStick({0, 1});
    for (int i = 0; i < 120; ++i) {
      Frames(1);
      most = std::max(most, measure());
    }
    keys().SetKeyStick({0, 0});
    return most;
  }
  // The most the camera rolls in the first moments of the catch.
  float MostRollAtTheCatch() {
    const Vec3 at = Waypoint(0);
    PutPlayer(at);
    PutCreature(at + Vec3(1.2f, 0, 0));
    EXPECT_TRUE(RunUntil([&] { return Paused(); }, 4)) << "never caught";
    float most = 0;
    for (int i = 0; i < 40; ++i) {
      Frames(1);
      float z = Find("Player/Camera")->transform().localEulerAngles().z;
      if (z > 180) z -= 360;
      most = std::max(most, std::fabs(z));
    }
    return most;
  }
  float Measure(const char* key) {
    const Transform& light = Find("Player/Camera/Flashlight")->transform();
    const Quat rest = light.localRotation();
    const Transform& cam = Find("Player/Camera")->transform();
    const float standing = cam.localPosition().y;
    if (std::string_view(key) == "flashlightSway")
      return MostWhileWalking([&] { return AngleBetween(light.localRotation(), rest); });
    if (std::string_view(key) == "headBob")
      return MostWhileWalking([&] { return standing - cam.localPosition().y; });
    return MostRollAtTheCatch();
  }
};

// Each movement at full, at half and off: half is about half, off is still.
TEST_P(MotionSettingsTest, EachMovementFollowsItsSetting) {
  const MotionCase c = GetParam();
  StartPlay();
  const float full = Measure(c.key);
  ASSERT_GT(full, 0.01f) << "no " << c.key << " to turn down";
  Load();
  StartPlay();
  SetOption(engine, c.key, c.value);  // in play, from the menu
  const float turned = Measure(c.key);
  if (c.value == 0)
    EXPECT_LT(turned, 1e-3f) << c.key << " off still moves";
  else
    EXPECT_NEAR(turned / full, c.value, 0.2f) << c.key;
}

INSTANTIATE_TEST_SUITE_P(Motions, MotionSettingsTest,
                         testing::Values(MotionCase{"flashlightSway", 0.5f}, MotionCase{"flashlightSway", 0},
                                         MotionCase{"headBob", 0.5f}, MotionCase{"headBob", 0},
                                         MotionCase{"cameraShake", 0.5f}, MotionCase{"cameraShake", 0}),
                         [](const testing::TestParamInfo<MotionCase>& p) {
                           return std::string(p.param.key) + (p.param.value > 0 ? "Half" : "Off");
                         });

// The field of view: the setting in play, changed at once from the menu,
// and kept through a retry; the clips' close-up is the same at every value.
TEST_F(MainSceneTest, TheFieldOfViewIsTheSettingInPlayAndTheCloseUpIsKept) {
  for (float fov : {60.f, 75.f, 90.f}) {
    SCOPED_TRACE(fov);
    engine.Service<PrefsStore>()->SetFloat("fieldOfView", fov);
    Load();
    StartPlay();
    EXPECT_FLOAT_EQ(Get<Camera>("Player/Camera").fieldOfView, fov);
  }
  SetOption(engine, "fieldOfView", 70);
  EXPECT_FLOAT_EQ(Get<Camera>("Player/Camera").fieldOfView, 70);
  SetOption(engine, "fieldOfView", 200);
  EXPECT_FLOAT_EQ(Get<Camera>("Player/Camera").fieldOfView, 90) << "held to the range";
  // The mapping of the clips' angles: 60 is the setting, the close-up stays.
  for (float setting : {60.f, 75.f, 90.f}) {
    EXPECT_FLOAT_EQ(CameraMotion::Shown(60, setting), setting);
    EXPECT_FLOAT_EQ(CameraMotion::Shown(70, setting), setting + 10);
    EXPECT_FLOAT_EQ(CameraMotion::Shown(42, setting), 42);
    EXPECT_FLOAT_EQ(CameraMotion::Shown(40, setting), 40);
  }
}

}  // namespace
}  // namespace ky::test
