// The stone's pick target: a trigger sphere around the small ball that only
// the hand's ray sees, so a player need not hunt for the ball's pixels; and
// the reach marker shown while the stone is held.
#include <gtest/gtest.h>

#include <string>

#include "testutil/game_test.h"
#include "game/interaction/interact_manager.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/graphic.h"

namespace ky {
namespace {

class PickTargetTest : public test::HeadlessGameTest {
 protected:
  void SetUp() override {
    LoadTestScene("game_interaction/scenes/pick.json");
    Frames(1);
    hands = engine.scene()->Find("View")->GetComponent<InteractManager>();
    ASSERT_NE(hands, nullptr);
  }
  bool Shown(const char* path) { return engine.scene()->Find(path)->activeInHierarchy(); }
  void Look(float yaw) {
    hands->transform().SetEulerAngles(Vec3(0, yaw, 0));
    Frames(1);
  }
  void PutStone(Vec3 p) {
    engine.scene()->Find("Stone")->transform().SetPosition(p);
    Look(0);
  }
  InteractManager* hands = nullptr;
};

struct PickCase {
  const char* name;
  Vec3 stone;  // the view is at (0, 1.6, 0) looking along +Z, reach 2
  bool reached;
};

class PickTest : public PickTargetTest, public testing::WithParamInterface<PickCase> {};

// The pick target widens the ball to a 0.25 sphere: aimed beside the ball
// but inside the sphere, the prompt shows and the hand takes the stone; the
// reach is measured to the sphere, so its near side decides at the limit.
TEST_P(PickTest, TheHandReachesTheStoneThroughItsPickTarget) {
  PutStone(GetParam().stone);
  EXPECT_EQ(Shown("Hud/Prompt"), GetParam().reached);
  hands->HandButton();
  EXPECT_EQ(!hands->interact, GetParam().reached) << "the hand takes the stone exactly when the prompt shows";
}

INSTANTIATE_TEST_SUITE_P(
    Aims, PickTest,
    testing::Values(PickCase{"AtTheBall", {0, 1.6f, 1.5f}, true},
                    PickCase{"BesideTheBallInsideTheTarget", {0.18f, 1.6f, 1.5f}, true},
                    PickCase{"JustInsideTheTargetsEdge", {0, 1.84f, 1.5f}, true},
                    PickCase{"OutsideTheTarget", {0.3f, 1.6f, 1.5f}, false},
                    PickCase{"TargetsNearSideWithinReach", {0, 1.6f, 2.2f}, true},
                    PickCase{"TargetsNearSideBeyondReach", {0, 1.6f, 2.3f}, false}),
    [](const testing::TestParamInfo<PickCase>& p) { return std::string(p.param.name); });

// The target is for the hand alone: other rays (the creature's sight, the
// enemy check) pass through it, and a wall before it still hides it.
TEST_F(PickTargetTest, OnlyTheHandSeesThePickTargetAndAWallStillHidesIt) {
  PutStone({0.18f, 1.6f, 1.5f});
  ASSERT_TRUE(Shown("Hud/Prompt"));
  auto& world = *engine.scene()->GetSystem<PhysicsWorld>();
  RaycastHit hit;
  EXPECT_FALSE(world.Raycast(hands->transform().position(), {0, 0, 1}, hit, 10)) << "a default ray";
  EXPECT_FALSE(world.Raycast(hands->transform().position(), {0, 0, 1}, hit, 10, 1u)) << "the sight ray";
  engine.scene()->Find("Stone")->transform().SetPosition({-1.5f, 1.6f, 0});
  Look(270);
  EXPECT_FALSE(Shown("Hud/Prompt")) << "behind the wall";
}

// Holding the stone, the reach marker says whether the hand reaches what it
// aims at; throwing puts the hands and the crosshair back as they were.
TEST_F(PickTargetTest, TheReachShowsWhileTheStoneIsHeldAndTheCrosshairClearsOnTheThrow) {
  EXPECT_FALSE(Shown("Hud/Reach"));
  hands->HandButton();
  ASSERT_FALSE(hands->interact);
  Look(180);
  EXPECT_TRUE(Shown("Hud/Reach")) << "the door 1.8 away is within reach";
  hands->transform().SetPosition({0, 1.6f, 0.5f});
  Look(180);
  EXPECT_FALSE(Shown("Hud/Reach")) << "2.3 away it is not";
  hands->transform().SetPosition({0, 1.6f, 0});
  Look(90);
  ASSERT_TRUE(hands->hitEnemy);
  EXPECT_FLOAT_EQ(engine.scene()->Find("Hud/Crosshair")->GetComponent<Image>()->color.b, 0.015686275f);
  hands->ThrowGoishi();
  Frames(1);
  const Color c = engine.scene()->Find("Hud/Crosshair")->GetComponent<Image>()->color;
  EXPECT_EQ(c.g, 1);
  EXPECT_EQ(c.b, 1) << "not left yellow once the stone is gone";
  EXPECT_FALSE(Shown("Hud/Reach"));
}

}  // namespace
}  // namespace ky
