// A level written as a scene file: the fields the loader sets reach the
// bake, the agent and the obstacle.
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
  // The same two points are asked about before and after carving is switched off, so only the
  // door's carving can account for the change.
  EXPECT_FALSE(w.IsReachable({1, 0, 1}, {11, 0, 1}));
  s.Find("Door")->GetComponent<NavObstacle>()->SetCarving(false);
  Run(1.0f / 60);
  EXPECT_TRUE(w.IsReachable({1, 0, 1}, {11, 0, 1}));
  ASSERT_TRUE(agent->SetDestination({11, 0, 1}));
  // Ten units at speed 2.5 take 4 s, which leaves a second to spare.
  Run(5);
  EXPECT_NEAR(agent->transform().position().x, 11, 0.1f);
}

}  // namespace
}  // namespace ky::test
