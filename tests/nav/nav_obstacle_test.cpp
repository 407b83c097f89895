/*
 * Checks that obstacles cut holes into a baked mesh at run time, and that the holes follow when an
 * obstacle is switched, hidden, moved, turned or tilted. Start() bakes the level without the
 * obstacle's own shape. Carving is then brought up to date while frames run, so a test advances at
 * least one frame after a change before it asks what is reachable. Most tests use a door that
 * spans a straight corridor, so a carved door splits the mesh into two parts.
 */
#include <cmath>
#include <cstdlib>
#include <string>

#include "nav_fixture.h"

namespace ky::test {
namespace {

// A door leaf across the straight corridor at x = 6, with its own shape
// (never baked: it carries the obstacle).
NavObstacle& Door(Scene& s) {
  GameObject& door = NavFixture::Box(s, {6, 1.5f, 1}, {0.2f, 3, 2}, nullptr, "Door");
  auto* ob = door.AddComponent<NavObstacle>();
  // Wider than the 2 m corridor: the hole reaches 0.2 m into each side wall, so no strip stays
  // open beside the door. Along the corridor it covers x 5.8 to 6.2.
  ob->size = {0.4f, 3, 2.4f};
  return *ob;
}

TEST_F(NavFixture, CarvingBlocksTheCorridorUntilSwitchedOff) {
  Scene& s = NewScene();
  BuildCorridor(s);
  NavObstacle& door = Door(s);
  NavAgent& agent = Agent(s, {1, 0, 1});
  NavWorld& w = Start();
  const Vec3 start{1, 0, 1}, goal{11, 0, 1};
  ASSERT_TRUE(w.IsReachable(start, goal)) << "an uncarved door's own shape must not block";

  door.SetCarving(true);
  Run(1.0f / 60);
  EXPECT_TRUE(door.isCarved());
  NavPath path;
  EXPECT_EQ(w.CalculatePath(start, goal, path), NavPathStatus::Partial);
  // A partial path leads as far as it can, so it must end on the near side of the door.
  EXPECT_LT(path.corners.back().x, 6);
  EXPECT_FALSE(w.IsReachable(start, goal));

  ASSERT_TRUE(agent.SetDestination(goal));
  EXPECT_EQ(agent.pathStatus(), NavPathStatus::Partial);
  Run(5);
  // 5.8 is the near face of the obstacle: 6 minus half of its 0.4 m depth.
  EXPECT_LT(agent.transform().position().x, 5.8f) << "walked through the carved door";

  door.SetCarving(false);
  // Switching off needs a frame as well before the mesh is whole again.
  Run(1.0f / 60);
  EXPECT_FALSE(door.isCarved());
  EXPECT_TRUE(w.IsReachable(start, goal));
  // The agent's path is planned again when the mesh changes.
  EXPECT_EQ(agent.pathStatus(), NavPathStatus::Complete);
  Run(5);
  EXPECT_LT(glm::length(Vec2(agent.transform().position().x - goal.x, agent.transform().position().z - goal.z)),
            0.1f);
}

TEST_F(NavFixture, HiddenOrDisabledObstacleCarvesNothing) {
  Scene& s = NewScene();
  BuildCorridor(s);
  NavObstacle& door = Door(s);
  door.carving = true;  // set as a scene would
  NavWorld& w = Start();
  Run(1.0f / 60);
  const Vec3 start{1, 0, 1}, goal{11, 0, 1};
  // Proves that the door does carve, otherwise the reachable results below would mean nothing.
  ASSERT_FALSE(w.IsReachable(start, goal));

  door.gameObject().SetActive(false);
  Run(1.0f / 60);
  EXPECT_TRUE(w.IsReachable(start, goal));
  door.gameObject().SetActive(true);
  Run(1.0f / 60);
  EXPECT_FALSE(w.IsReachable(start, goal));
  // The object is active again here, so this tests the component's own switch apart from the
  // object's.
  door.SetEnabled(false);
  Run(1.0f / 60);
  EXPECT_TRUE(w.IsReachable(start, goal));
}

TEST_F(NavFixture, MovedObstacleIsCarvedAgainWhereItIs) {
  Scene& s = NewScene();
  BuildCorridor(s);
  NavObstacle& door = Door(s);
  door.carving = true;
  NavWorld& w = Start();
  Run(1.0f / 60);
  // Passes if either goal is cut off. Together with the next line, which shows the near side is
  // open, it means the far end is the blocked one.
  ASSERT_FALSE(w.IsReachable({1, 0, 1}, {5, 0, 1}) && w.IsReachable({1, 0, 1}, {11, 0, 1}));
  EXPECT_TRUE(w.IsReachable({1, 0, 1}, {5, 0, 1}));
  // The hole now covers x 2.8 to 3.2, between 1 and 5. That 5 to 11 is reachable shows that the
  // old hole at x = 6 has closed.
  door.transform().SetPosition({3, 1.5f, 1});
  Run(1.0f / 60);
  EXPECT_FALSE(w.IsReachable({1, 0, 1}, {5, 0, 1}));
  EXPECT_TRUE(w.IsReachable({5, 0, 1}, {11, 0, 1}));
}

// One point that the turned bar must cover and one that must stay walkable.
struct YawCase {
  float yaw;
  Vec3 carved, open;  // offsets from the box centre
};

class NavObstacleYaw : public NavFixture, public ::testing::WithParamInterface<YawCase> {};

// A long thin box turned about Y cuts along its own long axis, with the
// world's sense of yaw (positive turns +Z toward +X).
TEST_P(NavObstacleYaw, OrientedBoxFollowsTheObjectsYaw) {
  Scene& s = NewScene();
  GameObject& root = s.CreateObject("Level");
  root.AddComponent<NavSurface>();
  Box(s, {10, -0.1f, 10}, {20, 0.2f, 20}, &root, "Floor");
  GameObject& o = s.CreateObject("Bar");
  o.transform().SetPosition({10, 1, 10});
  o.transform().SetEulerAngles({0, GetParam().yaw, 0});
  auto* ob = o.AddComponent<NavObstacle>();
  // The long side lies along Z before turning and reaches 4 m each way. At yaw 45 it points along
  // (1, 0, 1), so the offset (2, 0, 2), 2.83 m out, is on the bar, while (2, 0, -2) is as far away
  // at a right angle to it. Turning the wrong way would swap the two.
  ob->size = {0.4f, 2, 8};
  ob->carving = true;
  NavWorld& w = Start();
  Run(1.0f / 60);
  Vec3 out;
  // The 0.25 m radius is more than the bar's half thickness of 0.2, so the hole has to be wider
  // than the bar itself.
  EXPECT_FALSE(w.SamplePosition(Vec3(10, 0, 10) + GetParam().carved, 0.25f, out));
  EXPECT_TRUE(w.SamplePosition(Vec3(10, 0, 10) + GetParam().open, 0.25f, out));
}

INSTANTIATE_TEST_SUITE_P(Yaw, NavObstacleYaw,
                         ::testing::Values(YawCase{45, {2, 0, 2}, {2, 0, -2}}, YawCase{-45, {2, 0, -2}, {2, 0, 2}},
                                           YawCase{90, {3, 0, 0}, {0, 0, 3}}),
                         [](const auto& p) {
                           // Test names may not contain a minus sign, so -45 becomes "Minus45".
                           const int y = static_cast<int>(p.param.yaw);
                           return (y < 0 ? "Minus" : "Plus") + std::to_string(std::abs(y));
                         });

TEST_F(NavFixture, TiltedObstacleCarvesItsBounds) {
  Scene& s = NewScene();
  BuildCorridor(s);
  NavObstacle& door = Door(s);
  // A turn about Z cannot be expressed as a yaw. The bounds of the 0.4 x 3 side become 0.4 * cos
  // 30 + 3 * sin 30, about 1.85 m along the corridor, and still span its full width.
  door.transform().SetEulerAngles({0, 0, 30});  // leaning: carved as its bounding box
  door.carving = true;
  NavWorld& w = Start();
  Run(1.0f / 60);
  EXPECT_FALSE(w.IsReachable({1, 0, 1}, {11, 0, 1}));
}

}  // namespace
}  // namespace ky::test

namespace ky::test {
namespace {

// Many doors carving from the first frame: more requests than Detour queues
// at once, and more obstacles than the surface allows.
TEST_F(NavFixture, ManyObstaclesAtOnce) {
  // With 128 all the posts fit and only the request queue is strained. With 4, the surface's own
  // limit leaves 96 out.
  for (int limit : {128, 4}) {
    Scene& s = NewScene();
    GameObject& root = s.CreateObject("Level");
    root.AddComponent<NavSurface>()->maxObstacles = limit;
    Box(s, {10, -0.1f, 10}, {20, 0.2f, 20}, &root, "Floor");
    std::vector<NavObstacle*> obs;
    for (int i = 0; i < 100; ++i) {
      GameObject& o = s.CreateObject("Post");
      // A 10 x 10 grid with 2 m spacing: post 37 stands at x = 1 + 7 * 2 = 15, z = 1 + 3 * 2 = 7.
      o.transform().SetPosition({1.0f + static_cast<float>(i % 10) * 2, 1, 1.0f + static_cast<float>(i / 10) * 2});
      obs.push_back(o.AddComponent<NavObstacle>());
      obs.back()->size = {0.2f, 2, 0.2f};
      obs.back()->carving = true;
    }
    NavWorld& w = Start();
    // A few frames, so that requests which did not fit into the queue at first can follow.
    Run(3.0f / 60);
    int carved = 0;
    for (auto* o : obs) carved += o->isCarved();
    EXPECT_EQ(carved, std::min(100, limit));
    // The mesh's own count has to agree with what the components report about themselves.
    EXPECT_EQ(w.mesh()->obstacleCount(), std::min(100, limit));
  }
  int warnings = 0;
  for (auto& l : log.lines) warnings += l.find("maxObstacles") != std::string::npos;
  // The log spans both rounds. The first adds nothing, the second 100 - 4 = 96. Warnings repeated
  // over its three frames would give more.
  EXPECT_EQ(warnings, 96) << "one per obstacle left out, not one per frame";
}

}  // namespace
}  // namespace ky::test
