/*
 * Walks an agent through small box-built levels and checks where it ends up, how fast it moves,
 * which way it faces and what it reports about its path. A test fills a scene, calls Start() to
 * bake it and make it current, sets a destination, and then advances simulated time with Run() or
 * single frames before reading the agent again. Path state is often read straight after
 * SetDestination() or Warp(), with no frame between, because those calls must take effect at once.
 * Changes to speed, isStopped or the object's position are instead given at least one frame to
 * show.
 */
#include <cmath>

#include "nav_fixture.h"

namespace ky::test {
namespace {

// Measures on the ground plane only, so a small height difference between the walkable mesh and
// the floor never counts against an arrival.
float Flat(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

// Inside the solid block of the L, or through an outer wall.
bool InsideWalls(Vec3 p) { return (p.x < 8 && p.z > 2) || p.x > 10 || p.x < 0 || p.z < 0 || p.z > 12; }

// Pairs the braking switch with the speed it should lead to close to the goal.
struct BrakeCase {
  bool autoBraking;
  bool fullSpeedNearEnd;  // speed when 0.5 m remain is at least 90 % of top speed
};

class NavAgentCorridor : public NavFixture, public ::testing::WithParamInterface<BrakeCase> {};

TEST_P(NavAgentCorridor, FollowsTheLAndArrives) {
  Scene& s = NewScene();
  BuildL(s);
  NavAgent& agent = Agent(s, kLStart);
  agent.autoBraking = GetParam().autoBraking;
  agent.speed = 3.5f;
  agent.acceleration = 8;
  Start();
  ASSERT_TRUE(agent.SetDestination(kLEnd));
  ASSERT_FALSE(agent.pathPending());
  EXPECT_GT(agent.remainingDistance(), 15.0f);  // around the corner, not the 12.8 m straight line

  // -1 means "not sampled yet". Only the first frame inside 0.5 m is recorded, as later frames
  // would be slower when braking.
  float speedNearEnd = -1;
  bool cut = false;
  // The frame limit is 15 simulated seconds, so an agent that gets stuck fails the checks below
  // instead of hanging the test.
  for (int frame = 0; frame < 60 * 15 && agent.hasPath() && agent.remainingDistance() > 0.01f; ++frame) {
    ASSERT_TRUE(engine->Frame(1.0f / 60).ok());
    const Vec3 p = agent.transform().position();
    // Latches: a single frame inside a wall is enough to fail, even if the agent comes out again.
    cut = cut || InsideWalls(p);
    if (speedNearEnd < 0 && !agent.pathPending() && agent.remainingDistance() < 0.5f)
      speedNearEnd = glm::length(agent.velocity());
  }
  EXPECT_FALSE(cut) << "the agent went through a wall";
  EXPECT_LT(agent.remainingDistance(), 0.5f);
  EXPECT_LT(Flat(agent.transform().position(), kLEnd), 0.5f);
  // Has to come before the speed comparison: an unsampled -1 would pass the EXPECT_LT of the
  // braking case.
  ASSERT_GE(speedNearEnd, 0) << "never got within 0.5 m";
  // The threshold is 0.9 * 3.5 = 3.15 m/s. Stopping within 0.5 m at 8 m/s² allows at most sqrt(2 *
  // 8 * 0.5), about 2.83 m/s, so a braking agent must already be below it.
  if (GetParam().fullSpeedNearEnd)
    EXPECT_GT(speedNearEnd, 0.9f * agent.speed);
  else
    EXPECT_LT(speedNearEnd, 0.9f * agent.speed);
  // Turned toward its last leg (+Z) at angularSpeed.
  EXPECT_GT(glm::dot(agent.transform().forward(), kForward), 0.9f);
}

INSTANTIATE_TEST_SUITE_P(Braking, NavAgentCorridor,
                         ::testing::Values(BrakeCase{false, true}, BrakeCase{true, false}),
                         [](const auto& p) { return p.param.autoBraking ? "Braking" : "NoBraking"; });

TEST_F(NavFixture, BrakingAgentStopsAtTheDestination) {
  Scene& s = NewScene();
  BuildCorridor(s);
  NavAgent& agent = Agent(s, {1, 0, 1});
  Start();
  ASSERT_TRUE(agent.SetDestination({8, 0, 1}));
  Run(5);
  EXPECT_LT(Flat(agent.transform().position(), {8, 0, 1}), 0.05f);
  EXPECT_LT(glm::length(agent.velocity()), 0.01f);
}

TEST_F(NavFixture, FreshDestinationIsComputedAndNotArrived) {
  Scene& s = NewScene();
  BuildL(s);
  NavAgent& agent = Agent(s, kLStart);
  NavWorld& w = Start();
  ASSERT_TRUE(agent.SetDestination({9, 0, 1}));
  // Walks the agent into the arrived state first, so that values left over from the old path would
  // show up in the checks below.
  Run(4);
  ASSERT_LT(agent.remainingDistance(), 0.5f);  // arrived at the first point
  // A new destination reads its own path at once, not the old arrival.
  ASSERT_TRUE(agent.SetDestination(kLEnd));
  EXPECT_FALSE(agent.pathPending());
  EXPECT_TRUE(agent.hasPath());
  EXPECT_EQ(agent.pathStatus(), NavPathStatus::Complete);
  // The expected length is measured from where the agent really stopped, not from the ideal point
  // (9, 0, 1). Leg B is then about 10 m long, so the 9 m bound below tells it clearly from the old
  // arrival's remainder of under 0.5 m.
  EXPECT_NEAR(agent.remainingDistance(), w.PathLength(agent.transform().position(), kLEnd), 0.05f);
  EXPECT_GT(agent.remainingDistance(), 9.0f);
}

TEST_F(NavFixture, DestinationBeforeTheBakeIsPendingUntilThen) {
  // No NavSurface yet: the world has no mesh.
  Scene& s = NewScene();
  BuildL(s);
  GameObject* level = s.Find("Level");
  // BuildL adds an enabled surface. Switching it off before Start() leaves nothing to bake, so the
  // world starts without a mesh.
  level->GetComponent<NavSurface>()->SetEnabled(false);
  NavAgent& agent = Agent(s, kLStart);
  NavWorld& w = Start();
  ASSERT_FALSE(w.ready());
  // A request without a mesh is accepted and kept, not refused.
  EXPECT_TRUE(agent.SetDestination(kLEnd));
  EXPECT_TRUE(agent.pathPending());
  EXPECT_FALSE(agent.hasPath());
  Run(0.1f);
  EXPECT_TRUE(agent.pathPending());

  level->GetComponent<NavSurface>()->SetEnabled(true);
  // No frame runs between the bake and the checks, so the bake itself must resolve the waiting
  // destination.
  ASSERT_TRUE(w.Bake().ok());
  EXPECT_FALSE(agent.pathPending());
  EXPECT_TRUE(agent.hasPath());
  EXPECT_GT(agent.remainingDistance(), 15.0f);
}

TEST_F(NavFixture, WarpThenPathFromTheNewPlace) {
  Scene& s = NewScene();
  BuildL(s);
  NavAgent& agent = Agent(s, kLStart);
  Start();
  ASSERT_TRUE(agent.SetDestination(kLEnd));
  Run(0.5f);
  // The target is half a metre above the floor. Warp puts the agent down on the mesh, and drops
  // the path, the remaining distance and the velocity with it.
  ASSERT_TRUE(agent.Warp({9, 0.5f, 6}));
  EXPECT_FALSE(agent.hasPath());
  EXPECT_EQ(agent.remainingDistance(), 0.0f);
  EXPECT_EQ(glm::length(agent.velocity()), 0.0f);
  EXPECT_LT(glm::length(agent.transform().position() - Vec3(9, 0, 6)), 0.15f);
  Run(0.2f);
  EXPECT_LT(glm::length(agent.transform().position() - Vec3(9, 0, 6)), 0.15f);  // no path: stays

  ASSERT_TRUE(agent.SetDestination(kLEnd));
  // Straight up leg B from (9, 0, 6) to (9, 0, 11) is 5 m. A path still planned from the old place
  // would be longer.
  EXPECT_NEAR(agent.remainingDistance(), 5.0f, 0.2f);
  Run(3);
  EXPECT_LT(Flat(agent.transform().position(), kLEnd), 0.1f);

  EXPECT_FALSE(agent.Warp({50, 0, 50})) << "far off the mesh";
}

TEST_F(NavFixture, DisabledAgentLeavesTheObjectAloneAndSnapsWhenEnabled) {
  Scene& s = NewScene();
  BuildL(s);
  NavAgent& agent = Agent(s, kLStart);
  Start();
  ASSERT_TRUE(agent.SetDestination(kLEnd));
  Run(0.5f);
  agent.SetEnabled(false);
  // While disabled, both requests are refused by returning false.
  EXPECT_FALSE(agent.SetDestination(kLEnd));
  EXPECT_FALSE(agent.Warp(kLEnd));
  const Vec3 free{5, 0.3f, 2.6f};  // a little up, inside the solid block
  agent.transform().SetPosition(free);
  Run(0.5f);
  // Exact equality is intended: a disabled agent must not write to the transform at all, not even
  // a small height correction.
  EXPECT_EQ(agent.transform().position(), free);

  // Enabling puts the agent on the mesh near where the object is now, not where the agent was when
  // it was disabled: z goes from 2.6 back to about 1.55 while x stays at 5. The old path does not
  // survive.
  agent.SetEnabled(true);
  const Vec3 p = agent.transform().position();
  EXPECT_NEAR(p.y, 0, 0.15f);
  EXPECT_NEAR(p.x, 5, 0.05f);
  EXPECT_NEAR(p.z, 1.55f, 0.15f);  // the corridor's edge, about a radius off the wall
  EXPECT_FALSE(agent.hasPath());
  ASSERT_TRUE(agent.SetDestination(kLEnd));
  Run(6);
  EXPECT_LT(Flat(agent.transform().position(), kLEnd), 0.1f);
}

TEST_F(NavFixture, ObjectMovedByCodeCarriesTheAgentAndItsPath) {
  Scene& s = NewScene();
  BuildL(s);
  NavAgent& agent = Agent(s, kLStart);
  Start();
  ASSERT_TRUE(agent.SetDestination(kLEnd));
  Run(0.2f);
  // The object is moved behind the agent's back, past the corner. One frame later the path must
  // still exist and start here: from z = 8 to z = 11 is 3 m, hence the 3.1 bound.
  agent.transform().SetPosition({9, 0, 8});
  Run(1.0f / 60);
  EXPECT_TRUE(agent.hasPath());
  EXPECT_LT(agent.remainingDistance(), 3.1f);
  Run(2);
  EXPECT_LT(Flat(agent.transform().position(), kLEnd), 0.1f);
}

TEST_F(NavFixture, StoppedAgentHoldsItsPath) {
  Scene& s = NewScene();
  BuildCorridor(s);
  NavAgent& agent = Agent(s, {1, 0, 1});
  agent.stoppingDistance = 1.0f;
  Start();
  ASSERT_TRUE(agent.SetDestination({11, 0, 1}));
  Run(0.5f);
  agent.isStopped = true;
  // isStopped slows the agent down instead of freezing it, so the position may only be sampled
  // once that is over.
  Run(1.5f);
  const Vec3 held = agent.transform().position();
  Run(0.5f);
  EXPECT_EQ(agent.transform().position(), held);
  EXPECT_TRUE(agent.hasPath());
  agent.isStopped = false;
  Run(6);
  // Goal x = 11 minus the stopping distance of 1 gives 10.
  EXPECT_NEAR(agent.transform().position().x, 10.0f, 0.05f);  // a metre short
}

TEST_F(NavFixture, SpeedRampsAtTheAcceleration) {
  Scene& s = NewScene();
  BuildCorridor(s);
  NavAgent& agent = Agent(s, {1, 0, 1});
  agent.acceleration = 4;
  agent.speed = 3;
  Start();
  ASSERT_TRUE(agent.SetDestination({11, 0, 1}));
  // 0.25 s * 4 m/s² = 1 m/s. One frame more or less changes this by 4 / 60, about 0.07, which the
  // tolerance covers.
  Run(0.25f);
  EXPECT_NEAR(glm::length(agent.velocity()), 1.0f, 0.1f);
  Run(1.0f);
  EXPECT_NEAR(glm::length(agent.velocity()), 3.0f, 0.01f);  // capped at speed
  // Lowering the speed caps the velocity at once (a paused creature's is
  // set to 0 and must not slide on).
  agent.speed = 1;
  Run(1.0f / 60);
  EXPECT_NEAR(glm::length(agent.velocity()), 1.0f, 1e-4f);
  agent.speed = 0;
  // The cap applies during a frame, so one has to pass before the resting position is taken.
  Run(1.0f / 60);
  const Vec3 held = agent.transform().position();
  Run(0.5f);
  EXPECT_EQ(agent.transform().position(), held);
  // Stopping by isStopped slows down at the acceleration instead.
  agent.speed = 3;
  // Reaching 3 m/s again takes 3 / 4 = 0.75 s, so the agent is at full speed when it is stopped. A
  // quarter second of slowing down then leaves 3 - 4 * 0.25 = 2 m/s.
  Run(1.5f);
  agent.isStopped = true;
  Run(0.25f);
  EXPECT_NEAR(glm::length(agent.velocity()), 2.0f, 0.1f);
}

struct TurnCase {
  bool updateRotation;
  float expectYaw;  // degrees after 0.5 s, starting at 0 (facing +Z), walking toward +X (90)
};

class NavAgentTurn : public NavFixture, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(NavAgentTurn, TurnsAtAngularSpeed) {
  Scene& s = NewScene();
  BuildCorridor(s);
  NavAgent& agent = Agent(s, {2, 0, 1});
  // 90 degrees per second for 0.5 s gives 45 degrees, half of the turn toward +X, so the turn is
  // caught midway.
  agent.angularSpeed = 90;
  agent.acceleration = 1000;  // at full speed at once: only the turn takes time
  agent.updateRotation = GetParam().updateRotation;
  agent.baseOffset = 1;
  Start();
  EXPECT_NEAR(agent.transform().position().y, 1.0f, 0.15f) << "the pivot stands baseOffset above the feet";
  ASSERT_TRUE(agent.SetDestination({11, 0, 1}));
  Run(0.5f);
  const float yaw = agent.transform().eulerAngles().y;
  // Takes the shorter way round the circle: a yaw of 359 against an expected 0 gives min(359, 1) =
  // 1, not 359.
  EXPECT_NEAR(std::min(std::abs(yaw - GetParam().expectYaw), 360 - std::abs(yaw - GetParam().expectYaw)), 0, 3);
  EXPECT_GT(agent.transform().position().x, 3) << "moves along its path whatever it faces";
  EXPECT_NEAR(agent.transform().position().y, 1.0f, 0.15f);
}

INSTANTIATE_TEST_SUITE_P(Rotation, NavAgentTurn, ::testing::Values(TurnCase{true, 45}, TurnCase{false, 0}),
                         [](const auto& p) { return p.param.updateRotation ? "Turning" : "Fixed"; });

}  // namespace
}  // namespace ky::test
