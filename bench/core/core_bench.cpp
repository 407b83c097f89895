// Frame loop cost: 2,000 objects each with a trivial ticking component, and
// the heap allocations a steady-state frame makes (expected: none).
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "testutil/alloc_counter.h"

namespace ky {
namespace {

// Measures what the engine spends on dispatch by giving it components whose hooks do a single
// addition. World builds a shallow hierarchy, starts delayed calls on some objects and runs 120
// frames before the benchmarks time or count further ones. Those delayed calls rebook themselves,
// so they stay in flight during the measurement.
class Trivial : public Component {
 public:
  float acc = 0;
  void OnFrame() override { acc += engine().clock().deltaTime; }
  void OnPhysicsStep() override { acc += 0.5f; }
  // Books its own next call by name, so the string must match the op registered in World; at 60
  // frames per second a chain comes due about every 15 frames.
  void Rearm() { CallLater("Rearm", 0.25f); }
};

struct World {
  World(int objects) {
    registry.Register<Trivial>("Trivial").Op("Rearm", &Trivial::Rearm);
    auto scene = engine.NewScene("Bench");
    GameObject* parent = nullptr;
    for (int i = 0; i < objects; ++i) {
      // Objects form groups of ten: 0 is a root, 1 to 9 are its children, 10 is the next root, so
      // 2,000 objects have 200 roots.
      GameObject& o = scene->CreateObject("O" + std::to_string(i), i % 10 ? parent : nullptr);
      if (i % 10 == 0) parent = &o;
      auto* t = o.AddComponent<Trivial>();
      if (i % 20 == 0) t->Rearm();  // some delayed calls in flight
    }
    engine.SetScene(std::move(scene));
    for (int i = 0; i < 120; ++i) (void)engine.Frame(1.0f / 60);  // warm up: starts, list growth
  }
  CaptureLog log;
  ComponentRegistry registry;
  Engine engine{log, registry};
};

void BM_FrameLoop(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  World w(n);
  for (auto _ : state) (void)w.engine.Frame(1.0f / 60);
  state.counters["ns_per_object"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameLoop)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_AllocationsPerFrame(benchmark::State& state) {
  World w(2000);
  // Starts counting only after the warm-up, which has already grown the lists.
  test::AllocScope scope;
  std::uint64_t frames = 0;
  for (auto _ : state) {
    (void)w.engine.Frame(1.0f / 60);
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(scope.count()) / static_cast<double>(frames);
}
BENCHMARK(BM_AllocationsPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ky

BENCHMARK_MAIN();
