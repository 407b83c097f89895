// Steady physics steps allocate nothing: neither through operator new nor
// through Bullet's own allocator.
#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "physics/physics_fixture.h"
#include "testutil/alloc_counter.h"

namespace ky::test {
namespace {

std::atomic<std::uint64_t> g_bulletAllocs{0};
void* CountingAlloc(std::size_t size) {
  g_bulletAllocs.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size);
}
void CountingFree(void* p) { std::free(p); }

TEST_F(PhysicsFixture, SteadyStepsRaysAndTriggersAllocateNothing) {
  btAlignedAllocSetCustom(&CountingAlloc, &CountingFree);
  for (int i = 0; i < 40; ++i) Box("Wall", {static_cast<float>(i % 8) * 3, 1, static_cast<float>(i / 8) * 3}, {1, 2, 1});
  Box("Floor", {0, -0.5f, 0}, {100, 1, 100});
  GameObject& det = Object("Detector", {0, 1, 0});
  auto* s = det.AddComponent<SphereCollider>();
  s->radius = 4;
  s->isTrigger = true;
  det.AddComponent<Probe>()->stays.reserve(4096);
  Rigidbody& player = Ball("Player", {1.5f, 0.5f, 0}, 0.4f);
  player.freezeRotation = true;
  Ball("Stone", {-1.5f, 0.5f, 0}, 0.1f);
  RaycastHit hits[5];
  Run(4);  // settle; the stone falls asleep, the player keeps being driven
  auto frames = [&](int n) {
    for (int f = 0; f < n; ++f) {
      player.SetVelocity({0, 0, f % 2 ? 0.01f : -0.01f});
      RaycastHit hit;
      world->Raycast({0, 1, -10}, {0, 0, 1}, hit);
      world->RaycastNonAlloc({-10, 1, 0}, {1, 0, 0}, hits, 5, 30, 1u);
      ASSERT_TRUE(engine->Frame(1.0f / 60.0f).ok());
    }
  };
  frames(120);  // Bullet's tree stacks and node caches grow once, on first use
  std::uint64_t bullet0 = g_bulletAllocs.load();
  AllocScope scope;
  frames(300);
  EXPECT_EQ(scope.count(), 0u);
  EXPECT_EQ(g_bulletAllocs.load() - bullet0, 0u);
  EXPECT_FALSE(det.GetComponent<Probe>()->stays.empty());
  btAlignedAllocSetCustom(nullptr, nullptr);
}

}  // namespace
}  // namespace ky::test
