// The creature as the player sees it, and the flashlight in their hand:
// the head that turns before the body, the catch framed on its face, the
// beam's sway and its stutter on the last bar.
#include <glm/geometric.hpp>

#include "game/creature/catch_framing.h"
#include "game/creature/creature_head.h"
#include "game/gadgets/flashlight_script.h"
#include "game/gadgets/flashlight_sway.h"
#include "main_scene_fixture.h"
#include "platform/render/light.h"

namespace ky::test {
namespace {

// The catch from the player's eyes: the creature's face ends a hand's
// breadth before them and in the middle of the view, standing or crouched,
// caught at arm's length or from farther off; the retry puts the model back.
class CatchFramingTest : public MainSceneTest {
 protected:
  Vec3 Eyes() const {
    return 0.5f * (Find("Enemy/Creature/Body/Torso/Neck/Look/Head/EyeL")->transform().position() +
                   Find("Enemy/Creature/Body/Torso/Neck/Look/Head/EyeR")->transform().position());
  }
};

TEST_F(CatchFramingTest, TheFaceEndsBeforeThePlayersEyesWhereverTheCatch) {
  struct Case {
    bool crouch;
    float distance;  // from the player to the creature at the start
  };
  for (const Case c : {Case{false, 0.8f}, Case{false, 2.5f}, Case{true, 1.2f}}) {
    SCOPED_TRACE(testing::Message() << "crouch " << c.crouch << " distance " << c.distance);
    Load();
    StartPlay();
    if (c.crouch) {
      ASSERT_TRUE(Press("Hud/GameUI/SitButton"));
      Seconds(0.5f);
    }
    const Vec3 at = Waypoint(0);
    PutPlayer(at);
    PutCreature(at + Vec3(c.distance, 0, 0));
    ASSERT_TRUE(RunUntil([&] { return Paused(); }, 4)) << "never caught";
    Seconds(0.9f);  // the lunge is over
    const Transform& cam = Find("Player/Camera")->transform();
    const Vec3 d = Eyes() - cam.position();
    EXPECT_NEAR(glm::length(d), 0.5f, 0.15f);
    EXPECT_LT(AngleBetween(d, cam.forward()), 6.f);
  }
  // The retry's black-out takes the model back onto its feet.
  ASSERT_TRUE(RunUntil([&] { return Press("GameOverCanvas/Panel/Retry"); }, 6)) << "no retry control";
  ASSERT_TRUE(RunUntil([&] { return !Paused(); }, 6)) << "play never came back";
  EXPECT_EQ(Find("Enemy/Creature")->transform().localPosition(), Vec3(0));
}


TEST_F(MainSceneTest, TheCreaturesHeadTurnsBeforeItsBody) {
  StartPlay();
  const CreatureHead& head = Get<CreatureHead>("Enemy");
  // A creature rooted to the spot senses the player close on its right:
  // its head swings round onto them, as far as a neck goes, while its body
  // has not turned.
  creature->speed[1] = 0;
  PutCreature(Vec3(-4, 0, -3));
  Frames(2);
  const Vec3 fwd = creature->transform().forward();
  const float bodyYaw = creature->transform().eulerAngles().y;
  PutPlayer(creature->transform().position() + Vec3(fwd.z, 0, -fwd.x) * 4.f);
  ASSERT_TRUE(RunUntil([&] { return creature->motion == CreatureMotion::Run; }, 2)) << "never sensed";
  Seconds(0.4f);
  EXPECT_NEAR(head.yaw, head.maxTurn, 1.f);
  float bodyTurn = std::fabs(creature->transform().eulerAngles().y - bodyYaw);
  bodyTurn = std::min(bodyTurn, 360 - bodyTurn);
  EXPECT_LT(bodyTurn, 20.f);
}

TEST_F(MainSceneTest, TheBeamSwaysWithTheWalkAndStuttersOnTheLastBar) {
  StartPlay();
  Light& light = Get<Light>("Player/Camera/Flashlight");
  FlashlightScript& battery = Get<FlashlightScript>("Gadgets/Flashlight");
  const Quat rest = light.transform().localRotation();
  // Standing: the beam holds still; walking: it moves, a little.
  Seconds(1);
  EXPECT_LT(AngleBetween(light.transform().localRotation(), rest), 0.01f);
  float most = 0;
  Vec3 p = player->transform().position();
  for (int i = 0; i < 120; ++i) {
    p.z += 2.2f / 60;
    PutPlayer(p);
    Frames(1);
    most = std::max(most, AngleBetween(light.transform().localRotation(), rest));
  }
  EXPECT_GT(most, 0.5f);
  EXPECT_LT(most, 3.f);

  // Full battery: the beam holds its strength.
  auto dips = [&](float seconds, float full) {
    int n = 0;
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      Frames(1);
      EXPECT_LE(light.intensity, full + 1e-4f);
      n += light.intensity < full * 0.99f;
    }
    return n;
  };
  EXPECT_EQ(dips(10, light.intensity), 0);
  while (battery.battery > 1) battery.BatteryDown();
  EXPECT_GT(dips(20, FlashlightScript::IntensityFor(1, battery.f)), 0) << "the last bar should falter";
  // Each stutter ends with the beam back at the bar's strength.
  const FlashlightSway& sway = Get<FlashlightSway>("FlashlightSway");
  ASSERT_TRUE(RunUntil([&] { return sway.stutterLeft <= 0; }, 1));
  EXPECT_FLOAT_EQ(light.intensity, FlashlightScript::IntensityFor(1, battery.f));
}

}  // namespace
}  // namespace ky::test
