// Test levels built from MeshShape boxes, and an engine with navigation
// installed over a temporary bake cache.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/geometry/mesh_shape.h"
#include "platform/nav/nav_module.h"
#include "testutil/temp_dir.h"

namespace ky::test {

class NavFixture : public ::testing::Test {
 public:
  NavFixture() {
    RegisterGeometryComponents(registry);
    RegisterNavComponents(registry);
    engine = std::make_unique<Engine>(log, registry);
    InstallNav(*engine, NavOptions{cache.path(), true});
  }

  // A fresh scene (with its NavWorld) to fill before Start().
  Scene& NewScene(std::string name = "Level") {
    pending = engine->NewScene(std::move(name));
    return *pending;
  }
  // Makes the scene current (this bakes) and returns its NavWorld.
  NavWorld& Start() {
    Scene& s = engine->SetScene(std::move(pending));
    return *s.GetSystem<NavWorld>();
  }
  Scene& scene() { return *engine->scene(); }
  NavWorld& world() { return *scene().GetSystem<NavWorld>(); }

  // A solid box centred at `center`.
  static GameObject& Box(Scene& s, Vec3 center, Vec3 size, GameObject* parent = nullptr, const char* name = "Box") {
    GameObject& o = s.CreateObject(name, parent);
    o.transform().SetPosition(center);
    auto* m = o.AddComponent<MeshShape>();
    m->primitive = "box";
    m->size = size;
    return o;
  }

  // An L of 2 m wide corridors, floor at y = 0: leg A runs along +X over
  // x 0-10, z 0-2; leg B along +Z over x 8-10, z 0-12. The block inside the
  // L is solid, so going from leg A's start to leg B's end means turning
  // the corner.
  static void BuildL(Scene& s) {
    GameObject& root = s.CreateObject("Level");
    root.AddComponent<NavSurface>();
    Box(s, {6, -0.1f, 6}, {12, 0.2f, 12}, &root, "Floor");
    Box(s, {4, 1.5f, 7}, {8, 3, 10}, &root, "Inner");
    Box(s, {11, 1.5f, 6}, {2, 3, 12}, &root, "East");
    Box(s, {6, 1.5f, -0.1f}, {12, 3, 0.2f}, &root, "South");
    Box(s, {-0.1f, 1.5f, 6}, {0.2f, 3, 12}, &root, "West");
    Box(s, {6, 1.5f, 12.1f}, {12, 3, 0.2f}, &root, "North");
  }
  static constexpr Vec3 kLStart{1, 0, 1};
  static constexpr Vec3 kLEnd{9, 0, 11};

  // A straight corridor x 0-12, z 0-2, closed at both ends.
  static void BuildCorridor(Scene& s) {
    GameObject& root = s.CreateObject("Level");
    root.AddComponent<NavSurface>();
    Box(s, {6, -0.1f, 1}, {12, 0.2f, 2}, &root, "Floor");
    Box(s, {6, 1.5f, -0.1f}, {12, 3, 0.2f}, &root, "South");
    Box(s, {6, 1.5f, 2.1f}, {12, 3, 0.2f}, &root, "North");
    Box(s, {-0.1f, 1.5f, 1}, {0.2f, 3, 2}, &root, "West");
    Box(s, {12.1f, 1.5f, 1}, {0.2f, 3, 2}, &root, "East");
  }

  static NavAgent& Agent(Scene& s, Vec3 at) {
    GameObject& o = s.CreateObject("Walker");
    o.transform().SetPosition(at);
    return *o.AddComponent<NavAgent>();
  }

  void Run(float seconds, float dt = 1.0f / 60) {
    for (float t = 0; t < seconds; t += dt) ASSERT_TRUE(engine->Frame(dt).ok());
  }

  CaptureLog log;
  ComponentRegistry registry;
  TempDir cache;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Scene> pending;
};

}  // namespace ky::test
