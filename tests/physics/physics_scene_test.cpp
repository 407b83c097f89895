// Physics components set from a scene file, as the game's scenes will set them.
#include <functional>
#include <gtest/gtest.h>

#include "physics/physics_fixture.h"
#include "platform/scene/scene_loader.h"

namespace ky::test {
namespace {

// The scene is written as JSON, loaded, made current and run, so the checks cover both the values
// parsed into components and what those components do in the simulation. Probe is registered by
// the fixture, which lets the file attach it by type name to record trigger and collision
// callbacks.
TEST_F(PhysicsFixture, SceneFileSetsCollidersAndBodiesThatThenSimulate) {
  const char* text = R"({
    "objects": [
      { "name": "Floor", "position": [0, -0.5, 0],
        "components": [{ "type": "BoxCollider", "size": [10, 1, 10] }] },
      { "name": "Detector", "layer": 2, "position": [0, 1, 0],
        "components": [{ "type": "SphereCollider", "radius": 2, "isTrigger": true },
                       { "type": "Probe" }] },
      { "name": "Player", "tag": "Player", "position": [0, 0.05, 0],
        "components": [{ "type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0],
                         "friction": 0 },
                       { "type": "Rigidbody", "mass": 60, "freezeRotation": true, "angularDrag": 0.5 }] },
      { "name": "Stone", "position": [1, 2, 0],
        "components": [{ "type": "SphereCollider", "radius": 0.1, "bounciness": 0.5 },
                       { "type": "Rigidbody", "useGravity": true },
                       { "type": "Probe" }] }
    ]
  })";
  auto loaded = LoadSceneText(*engine, text, "Physics", "physics.json");
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  // The fixture's scene and world members are not updated here, so the rest of the test goes
  // through s and w.
  Scene& s = engine->SetScene(std::move(loaded.value()));
  PhysicsWorld* w = s.GetSystem<PhysicsWorld>();
  ASSERT_NE(w, nullptr);
  auto* rb = s.Find("Player")->GetComponent<Rigidbody>();
  EXPECT_FLOAT_EQ(rb->mass, 60);
  EXPECT_TRUE(rb->freezeRotation);
  EXPECT_FLOAT_EQ(s.Find("Player")->GetComponent<CapsuleCollider>()->center.y, 0.9f);
  // 120 frames of 1/60 s give two seconds for the stone to drop from y = 2 and settle.
  for (int i = 0; i < 120; ++i) ASSERT_TRUE(engine->Frame(1.0f / 60.0f).ok());
  // The floor is 1 thick and centred at y = -0.5, so its top is y = 0 and a resting sphere of
  // radius 0.1 has its centre at 0.1.
  EXPECT_NEAR(s.Find("Stone")->transform().position().y, 0.1f, 0.02f);
  EXPECT_FALSE(s.Find("Stone")->GetComponent<Probe>()->collisions.empty());
  EXPECT_FALSE(s.Find("Detector")->GetComponent<Probe>()->stays.empty());
  RaycastHit hit;
  // The ray would enter the detector's sphere at z = -2, well before the player's capsule at about
  // z = -0.4, so hitting the player shows the trigger was skipped.
  ASSERT_TRUE(w->Raycast({0, 1, -5}, {0, 0, 1}, hit));  // the layer-2 trigger is passed through
  EXPECT_EQ(hit.gameObject->name(), "Player");
}

// A size must be an array of three numbers; a lone 3 has to fail the load with an error that names
// the field.
TEST_F(PhysicsFixture, SceneFileWithAMistypedPhysicsFieldFailsToLoad) {
  const char* text = R"({ "objects": [ { "name": "Box",
      "components": [{ "type": "BoxCollider", "size": 3 }] } ] })";
  auto loaded = LoadSceneText(*engine, text, "Bad", "bad.json");
  ASSERT_FALSE(loaded.ok());
  EXPECT_NE(loaded.error().find("size"), std::string::npos) << loaded.error();
}

// Shapes whose bounds overflow Bullet's broadphase arithmetic (it corrupted
// its tree and freed memory twice) are left out of the world with a warning,
// however their values arrived: the loader's world bound is not the only
// guard.
TEST_F(PhysicsFixture, ShapesBeyondThePhysicsBoundAreLeftOut) {
  struct Case {
    const char* what;
    std::function<void(GameObject&)> add;
  };
  // Each value is still a finite float, so a plain check for infinity on the inputs would miss
  // them: 3e38 is below the float maximum of about 3.4e38, yet doubling it overflows.
  const Case cases[] = {
      {"box far away", [](GameObject& o) { o.transform().SetPosition(Vec3(1e13f)); o.AddComponent<BoxCollider>(); }},
      {"box centre", [](GameObject& o) { o.AddComponent<BoxCollider>()->center = Vec3(1e30f); }},
      {"box size", [](GameObject& o) { o.AddComponent<BoxCollider>()->size = Vec3(1, 1, 1e38f); }},
      {"sphere centre", [](GameObject& o) { o.AddComponent<SphereCollider>()->center = Vec3(1e30f); }},
      {"sphere radius", [](GameObject& o) { o.AddComponent<SphereCollider>()->radius = 3e38f; }},
      {"capsule centre", [](GameObject& o) { o.AddComponent<CapsuleCollider>()->center = Vec3(-3e38f, 0, 0); }},
      {"body far away", [](GameObject& o) {
         o.transform().SetPosition(Vec3(1e13f));
         o.AddComponent<SphereCollider>();
         o.AddComponent<Rigidbody>();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new scene for each case keeps one case's shapes out of the next, and world must be fetched
    // again because it belongs to the scene.
    scene = &engine->SetScene(engine->NewScene("Test"));
    world = scene->GetSystem<PhysicsWorld>();
    // Every case names its object Far, so an old line left in the log would satisfy the next
    // case's check.
    log.lines.clear();
    Box("Near", {0, 0, 0}, {1, 1, 1});
    Box("Beside", {3, 0, 0}, {1, 1, 1});
    c.add(scene->CreateObject("Far"));
    Steps(5);
    EXPECT_TRUE(log.Contains("Far: collider left out of physics")) << testing::PrintToString(log.lines);
    RaycastHit hit;
    // Near's top face is at y = 0.5, below the ray's start; hitting it shows queries still work
    // for the valid shapes.
    EXPECT_TRUE(world->Raycast({0, 5, 0}, {0, -1, 0}, hit));
  }
  // A collider moved out of bounds by code leaves the world too.
  scene = &engine->SetScene(engine->NewScene("Test"));
  world = scene->GetSystem<PhysicsWorld>();
  log.lines.clear();
  BoxCollider& moving = Box("Moving", {0, 0, 0}, {1, 1, 1});
  Box("Still", {3, 0, 0}, {1, 1, 1});
  // This step runs while the box is in bounds, so the warning expected below can only come from
  // the move.
  Steps(1);
  moving.transform().SetPosition(Vec3(1e30f));
  Steps(5);
  EXPECT_TRUE(log.Contains("Moving: collider left out of physics"));
  EXPECT_FALSE(moving.inWorld());
}

}  // namespace
}  // namespace ky::test
