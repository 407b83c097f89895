// A scene with a physics world, built in code, and helpers to put colliders
// and bodies in it.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/geometry/mesh_shape.h"
#include "platform/physics/physics_module.h"

namespace ky::test {

// Records the physics callbacks its object receives.
class Probe : public Component {
 public:
  std::vector<Collider*> stays;
  std::vector<Collision> collisions;
  void OnTriggerStay(Collider& other) override { stays.push_back(&other); }
  void OnCollisionStart(const Collision& c) override { collisions.push_back(c); }
};

class PhysicsFixture : public ::testing::Test {
 protected:
  PhysicsFixture() {
    RegisterGeometryComponents(registry);
    RegisterPhysicsComponents(registry);
    registry.Register<Probe>("Probe");
    engine = std::make_unique<Engine>(log, registry);
    InstallPhysics(*engine);
    scene = &engine->SetScene(engine->NewScene("Test"));
    world = scene->GetSystem<PhysicsWorld>();
  }

  GameObject& Object(const char* name, Vec3 pos, int layer = 0) {
    GameObject& o = scene->CreateObject(name);
    o.transform().SetPosition(pos);
    o.SetLayer(layer);
    return o;
  }
  BoxCollider& Box(const char* name, Vec3 pos, Vec3 size, int layer = 0, bool trigger = false) {
    auto* b = Object(name, pos, layer).AddComponent<BoxCollider>();
    b->size = size;
    b->isTrigger = trigger;
    return *b;
  }
  // A dynamic sphere body.
  Rigidbody& Ball(const char* name, Vec3 pos, float radius, bool gravity = true) {
    GameObject& o = Object(name, pos);
    o.AddComponent<SphereCollider>()->radius = radius;
    auto* rb = o.AddComponent<Rigidbody>();
    rb->useGravity = gravity;
    return *rb;
  }
  // Runs frames of 1/60 s until `seconds` have passed.
  void Run(float seconds, float dt = 1.0f / 60.0f) {
    for (float t = 0; t < seconds - 1e-6f; t += dt) ASSERT_TRUE(engine->Frame(dt).ok());
  }
  // Runs exactly n physics steps (one 0.02 s frame each).
  void Steps(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(engine->Frame(Clock::kFixedDeltaTime).ok());
  }

  CaptureLog log;
  ComponentRegistry registry;
  std::unique_ptr<Engine> engine;
  Scene* scene = nullptr;
  PhysicsWorld* world = nullptr;
};

}  // namespace ky::test
