// Animation cost per frame: N animated rigs, each a looping two-state
// machine with object and component channels on children and events, and
// the heap allocations a steady-state frame makes (expected: none).
#include <benchmark/benchmark.h>

#include "platform/anim/anim_module.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "testutil/alloc_counter.h"

namespace ky {
namespace {

// Builds a scene of rigs that share one animator controller, then times engine frames over it.
// World does the setup in its constructor: it registers the components, installs the animation
// module, fills the controller, adds the rigs and runs 120 warm-up frames. Its Frame sets a
// parameter on every third animator at intervals and advances the engine by 1/60 s, and both
// benchmarks time only that call.
class Glow : public Component {
 public:
  float level = 0;
  int steps = 0;
  void Step() { ++steps; }
};

struct World {
  explicit World(int rigs) {
    RegisterAnimComponents(registry);
    registry.Register<Glow>("Glow").Animatable("level", &Glow::level).Op("Step", &Glow::Step);
    InstallAnim(engine);
    auto* c = static_cast<AnimatorController*>(
        engine.assets().Put("animator", "Rig", std::make_unique<AnimatorController>()));
    int run = c->AddParameter("Run", ParamType::Bool);
    for (const char* name : {"Walk", "Run"}) {
      AnimationClip clip;
      clip.name = name;
      clip.length = 0.8f;
      clip.loop = true;
      for (const char* part : {"Arm", "Leg"}) {
        // The angle and position curves end on the value they began with, so the 0.8 s loop closes
        // without a jump; the level curve runs from 0 to 1 and drops back at the wrap.
        clip.curves.push_back({part, "", "localEulerAngles.x", false, {{0, -30}, {0.4f, 30}, {0.8f, -30}}});
        clip.curves.push_back({part, "", "localEulerAngles.z", false, {{0, 0}, {0.4f, 10}, {0.8f, 0}}});
        clip.curves.push_back({part, "", "localPosition.y", false, {{0, 0}, {0.4f, 0.1f}, {0.8f, 0}}});
      }
      clip.curves.push_back({"Arm", "Glow", "level", false, {{0, 0}, {0.8f, 1}}});
      clip.events = {{0.1f, "Step", {}}, {0.5f, "Step", {}}};
      c->AddState(name, c->AddClip(clip));
    }
    // States are addressed in the order they were added, Walk as 0 and Run as 1, so reordering the
    // name list would swap what the Run parameter selects.
    c->AddTransition(0, 1).conditions = {{run, TransitionCondition::Mode::If}};
    c->AddTransition(1, 0).conditions = {{run, TransitionCondition::Mode::IfNot}};
    (void)c->Finish();
    auto scene = engine.NewScene("Bench");
    for (int i = 0; i < rigs; ++i) {
      GameObject& o = scene->CreateObject("Rig" + std::to_string(i));
      o.AddComponent<Glow>();
      scene->CreateObject("Arm", &o).AddComponent<Glow>();
      scene->CreateObject("Leg", &o);
      auto* a = o.AddComponent<Animator>();
      a->controller = c;
      a->speed = 0.8f + 0.001f * static_cast<float>(i);
      animators.push_back(a);
    }
    engine.SetScene(std::move(scene));
    for (int i = 0; i < 120; ++i) Frame(i);
  }
  void Frame(std::uint64_t n) {
    // Run is set to true at frame 0, false at 45 and true at 90. The warm-up ends with it true, so
    // a benchmark counting from 0 again makes its first real change at frame 45.
    if (n % 45 == 0)
      for (std::size_t k = 0; k < animators.size(); k += 3) animators[k]->SetBool("Run", (n / 45) % 2 == 0);
    (void)engine.Frame(1.0f / 60);
  }
  CaptureLog log;
  ComponentRegistry registry;
  Engine engine{log, registry};
  std::vector<Animator*> animators;
};

void BM_AnimateRigs(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  World w(n);
  std::uint64_t frame = 0;
  for (auto _ : state) w.Frame(frame++);
  // The inverted rate is time per animator per frame: 1,000 iterations with 50 rigs in 0.05 s are
  // 50,000 updates, so 1 µs each.
  state.counters["ns_per_animator"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnimateRigs)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_AnimAllocationsPerFrame(benchmark::State& state) {
  World w(200);
  // Opened after World is built, so setup and warm-up allocations stay out of the count.
  test::AllocScope scope;
  std::uint64_t frames = 0;
  for (auto _ : state) w.Frame(frames++);
  state.counters["allocs_per_frame"] = static_cast<double>(scope.count()) / static_cast<double>(frames);
}
BENCHMARK(BM_AnimAllocationsPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ky

BENCHMARK_MAIN();
