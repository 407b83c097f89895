// Ray and step costs in a level the size of the facility: ~300 static box
// colliders (walls, doors, furniture) on a floor, a creature's detection
// sphere, the player's capsule and a few stones.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "platform/core/engine.h"
#include "platform/geometry/mesh_shape.h"
#include "platform/physics/physics_module.h"

namespace ky {
namespace {

class NullLog final : public Log {
 public:
  void Write(LogLevel, std::string_view) override {}
};

struct Level {
  NullLog log;
  ComponentRegistry registry;
  std::unique_ptr<Engine> engine;
  Scene* scene = nullptr;
  PhysicsWorld* world = nullptr;
  Rigidbody* player = nullptr;
  std::vector<Vec3> rayOrigins, rayDirections;

  explicit Level(int bodies) {
    RegisterGeometryComponents(registry);
    RegisterPhysicsComponents(registry);
    engine = std::make_unique<Engine>(log, registry);
    InstallPhysics(*engine);
    scene = &engine->SetScene(engine->NewScene("Bench"));
    world = scene->GetSystem<PhysicsWorld>();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-30, 30), s(0.2f, 4), turn(0, 360);
    auto box = [&](Vec3 p, Vec3 size, Vec3 euler) {
      GameObject& o = scene->CreateObject("Box");
      o.transform().SetPosition(p);
      o.transform().SetEulerAngles(euler);
      o.AddComponent<BoxCollider>()->size = size;
    };
    box({0, -0.5f, 0}, {80, 1, 80}, {});
    for (int i = 0; i < 299; ++i) box({u(rng), 1.5f, u(rng)}, {s(rng), 3, s(rng)}, {0, turn(rng), 0});

    GameObject& creature = scene->CreateObject("Detector");
    creature.transform().SetPosition({0, 1, 0});
    auto* sphere = creature.AddComponent<SphereCollider>();
    sphere->radius = 8;
    sphere->isTrigger = true;

    GameObject& p = scene->CreateObject("Player");
    p.transform().SetPosition({2, 0.05f, 0});
    p.SetLayer(8);
    auto* cap = p.AddComponent<CapsuleCollider>();
    cap->radius = 0.4f;
    cap->height = 1.8f;
    cap->center = {0, 0.9f, 0};
    player = p.AddComponent<Rigidbody>();
    player->freezeRotation = true;
    for (int i = 1; i < bodies; ++i) {
      GameObject& st = scene->CreateObject("Stone");
      st.transform().SetPosition({-2.0f + static_cast<float>(i) * 0.5f, 2, 1});
      st.AddComponent<SphereCollider>()->radius = 0.1f;
      st.AddComponent<Rigidbody>();
    }
    for (int i = 0; i < 1024; ++i) {
      rayOrigins.push_back({u(rng), 1.6f, u(rng)});
      float a = turn(rng) * 3.14159265f / 180;
      rayDirections.push_back({std::sin(a), 0, std::cos(a)});
    }
    engine->Frame(Clock::kFixedDeltaTime);
  }
};

// The interaction ray: nearest hit within a short reach.
void BM_RaycastNearest(benchmark::State& state) {
  Level level(5);
  const float reach = static_cast<float>(state.range(0));
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    RaycastHit hit;
    hits += level.world->Raycast(level.rayOrigins[i & 1023], level.rayDirections[i & 1023], hit, reach);
    ++i;
  }
  state.counters["hitRate"] = static_cast<double>(hits) / static_cast<double>(i);
}
BENCHMARK(BM_RaycastNearest)->Arg(2)->Arg(10)->Arg(60);

// The sight test: layer 0, into a 5-entry buffer.
void BM_RaycastNonAlloc(benchmark::State& state) {
  Level level(5);
  RaycastHit buf[5];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        level.world->RaycastNonAlloc(level.rayOrigins[i & 1023], level.rayDirections[i & 1023], buf, 5, 10, 1u));
    ++i;
  }
}
BENCHMARK(BM_RaycastNonAlloc);

// One physics step: sync of every collider, the Bullet step, contacts,
// trigger overlaps and callbacks. The player is driven as in play.
void BM_PhysicsStep(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)));
  for (int i = 0; i < 100; ++i) level.world->PhysicsStep(Clock::kFixedDeltaTime);
  int f = 0;
  for (auto _ : state) {
    level.player->SetVelocity({(f++ & 64) ? 1.5f : -1.5f, 0, 0});
    level.world->PhysicsStep(Clock::kFixedDeltaTime);
  }
  state.counters["colliders"] = static_cast<double>(level.world->colliderCount());
  state.counters["bodies"] = static_cast<double>(level.world->bodyCount());
}
BENCHMARK(BM_PhysicsStep)->Arg(5)->Unit(benchmark::kMicrosecond);

// The per-step scene sync alone (no simulation): what 300 static colliders cost.
void BM_SyncTransforms(benchmark::State& state) {
  Level level(5);
  for (auto _ : state) level.world->SyncTransforms();
}
BENCHMARK(BM_SyncTransforms)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ky

BENCHMARK_MAIN();
