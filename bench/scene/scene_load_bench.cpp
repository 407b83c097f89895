// The scene loader on its own (no start hooks, no navigation bake):
//   BM_LoadMainScene     reading, checking and building the game scene from
//                        its files (ms); counter retained_KiB: heap the loaded
//                        scene holds (objects, components and the definitions
//                        kept for copies)
//   BM_LoadDeepChain/N   a chain of N nested objects, each with a mesh shape
//                        and two leaf children; counter retained_KiB as above
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "app_modules.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/scene/scene_loader.h"

namespace ky {
namespace {

AppOptions Options() {
  AppOptions o;
  o.contentDir = KURAYAMI_CONTENT_DIR;
  o.memoryPrefs = true;
  return o;
}

std::size_t HeapInUse() { return mallinfo2().uordblks; }

template <class LoadFn>
void Measure(benchmark::State& state, LoadFn load) {
  CaptureLog log;
  App app(log, Options());
  { auto warm = load(app.engine()); }  // assets the scene's kinds load once
  {
    const std::size_t before = HeapInUse();
    auto scene = load(app.engine());
    if (!scene) {
      state.SkipWithError(scene.error().c_str());
      return;
    }
    state.counters["retained_KiB"] = static_cast<double>(HeapInUse() - before) / 1024.0;
  }
  for (auto _ : state) {
    auto scene = load(app.engine());
    benchmark::DoNotOptimize(scene);
  }
}

void BM_LoadMainScene(benchmark::State& state) {
  Measure(state, [](Engine& e) {
    return LoadSceneFile(e, std::string(KURAYAMI_CONTENT_DIR) + "/scenes/MainScene.json");
  });
}
BENCHMARK(BM_LoadMainScene)->Unit(benchmark::kMillisecond);

std::string Chain(int depth) {
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    open += std::string(i ? ", \"children\": [{\"name\": \"a\"}, {\"name\": \"b\"}, " : "") +
            "{\"name\": \"n\", \"position\": [0, 1, 0], \"components\": [{\"type\": \"MeshShape\", \"primitive\": \"box\", \"size\": [1, 2, 3]}]";
    close += i ? "]}" : "}";
  }
  return "{\"objects\": [" + open + close + "]}";
}

void BM_LoadDeepChain(benchmark::State& state) {
  const std::string text = Chain(static_cast<int>(state.range(0)));
  Measure(state, [&](Engine& e) { return LoadSceneText(e, text, "Chain", "Chain.json"); });
}
BENCHMARK(BM_LoadDeepChain)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ky

BENCHMARK_MAIN();
