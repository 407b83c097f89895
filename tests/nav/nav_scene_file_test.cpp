// A level written as a scene file: the fields the loader sets reach the
// bake, the agent and the obstacle.
#include <unistd.h>

#include <fstream>

#include "nav_fixture.h"
#include "platform/scene/scene_loader.h"

namespace ky::test {
namespace {

// The corridor's inside runs along x from 0 to 12 and across z from 0 to 2. The floor is 0.2 thick
// and centred at y = -0.1, so its top is at 0, and the walls' inner faces lie at z = 0 and z = 2.
// The door is turned 90 degrees, which puts its 2-unit side across z. Its obstacle is 2.4 wide and
// so reaches 0.2 into both walls, leaving no gap beside it.
constexpr const char* kLevel = R"({
  "templates": {
    "Wall": { "name": "Wall", "components": [ { "type": "MeshShape", "primitive": "box" } ] }
  },
  "objects": [
    { "name": "Level", "components": [ { "type": "NavSurface", "agentRadius": 0.3, "cellSize": 0.1 } ],
      "children": [
        { "name": "Floor", "position": [6, -0.1, 1], "components": [ { "type": "MeshShape", "size": [12, 0.2, 2] } ] },
        { "use": "Wall", "name": "South", "position": [6, 1.5, -0.1], "components": [ { "type": "MeshShape", "size": [12, 3, 0.2] } ] },
        { "use": "Wall", "name": "North", "position": [6, 1.5, 2.1], "components": [ { "type": "MeshShape", "size": [12, 3, 0.2] } ] }
      ] },
    { "name": "Door", "position": [6, 1.5, 1], "rotation": [0, 90, 0],
      "components": [ { "type": "MeshShape", "size": [2, 3, 0.2] },
                      { "type": "NavObstacle", "size": [2.4, 3, 0.4], "carving": true } ] },
    { "name": "Creature", "position": [1, 0, 1],
      "components": [ { "type": "NavAgent", "speed": 2.5, "autoBraking": false, "angularSpeed": 240 } ] }
  ]
})";

TEST_F(NavFixture, LevelFromASceneFile) {
  auto loaded = LoadSceneText(*engine, kLevel, "Level", "scenes/Level.json");
  ASSERT_TRUE(loaded) << loaded.error();
  Scene& s = engine->SetScene(std::move(loaded.value()));
  NavWorld& w = *s.GetSystem<NavWorld>();
  ASSERT_TRUE(w.ready()) << "baked when the scene loaded";
  EXPECT_FLOAT_EQ(w.mesh()->settings().agentRadius, 0.3f);
  EXPECT_FLOAT_EQ(w.mesh()->settings().cellSize, 0.1f);

  auto* agent = s.Find("Creature")->GetComponent<NavAgent>();
  EXPECT_FLOAT_EQ(agent->speed, 2.5f);
  EXPECT_FALSE(agent->autoBraking);
  EXPECT_TRUE(agent->isOnNavMesh());

  // The door, turned across the corridor, carves from the first frame.
  Run(1.0f / 60);
  EXPECT_FALSE(w.IsReachable({1, 0, 1}, {11, 0, 1}));
  s.Find("Door")->GetComponent<NavObstacle>()->SetCarving(false);
  Run(1.0f / 60);
  EXPECT_TRUE(w.IsReachable({1, 0, 1}, {11, 0, 1}));
  ASSERT_TRUE(agent->SetDestination({11, 0, 1}));
  Run(5);
  EXPECT_NEAR(agent->transform().position().x, 11, 0.1f);
}

#ifdef __linux__
std::size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// A floor 100 km by 1 km asks for more tiles than a tile cache indexes. The
// scene plays on without navigation, and loading it again and again must
// not grow the game: a refused cache once kept its tables, hundreds of MB
// a load.
TEST_F(NavFixture, ARefusedNavigationAreaLeaksNothingLoadAfterLoad) {
  constexpr const char* kHuge = R"({"objects": [{"name": "Level", "components": [{"type": "NavSurface"}],
      "children": [{"name": "Floor", "components": [{"type": "MeshShape", "primitive": "box",
                                                    "size": [100000, 0.2, 1000]}]}]}]})";
  std::size_t first = 0;
  for (int i = 0; i < 20; ++i) {
    auto loaded = LoadSceneText(*engine, kHuge, "Huge", "scenes/Huge.json");
    ASSERT_TRUE(loaded) << loaded.error();
    Scene& s = engine->SetScene(std::move(loaded.value()));
    ASSERT_FALSE(s.GetSystem<NavWorld>()->ready());
    if (i == 0) {
      EXPECT_TRUE(log.Contains("the navigation area is too large")) << testing::PrintToString(log.lines);
      first = ResidentBytes();
    } else {
      // Stops at the first load that grows, so a leak costs one load's worth.
      ASSERT_LT(ResidentBytes(), first + (32u << 20)) << "after load " << i + 1;
    }
  }
}
#endif

}  // namespace
}  // namespace ky::test
