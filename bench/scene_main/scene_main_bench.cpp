// The game scene played headless, as the tests play it:
//   BM_MainSceneLoad        loading the scene by name, navigation bake included (ms)
//   BM_MainSceneChaseFrame  one 1/60 s frame during a chase: the creature's
//                           sight test on every physics step and its path
//                           re-aimed at the player every frame, the player
//                           walking and looking, the overlay, the music.
//                           Counters: median and 99th percentile of the
//                           frame step (µs) and simulated frames per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app_modules.h"
#include "game/core/pause_script.h"
#include "game/core/player.h"
#include "game/creature/creature.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/controls.h"
#include "platform/ui/event_system.h"

namespace ky {
namespace {

constexpr float kDt = 1.0f / 60;

AppOptions Options() {
  AppOptions o;
  o.contentDir = KURAYAMI_CONTENT_DIR;
  o.memoryPrefs = true;
  o.headless = true;
  o.lang = "ja";
  return o;
}

// Skips the opening by tapping its skip control until play begins.
bool SkipOpening(Engine& e) {
  for (int i = 0; i < 60 * 60; ++i) {
    if (PauseScript::instance.Get() && !PauseScript::instance->pause) {
      // The chase begins at once: no first-hunt grace.
      e.scene()->Find("Enemy")->GetComponent<Creature>()->huntGrace = 0;
      return true;
    }
    if (GameObject* s = e.scene()->Find("Story/Skip"); s && s->activeInHierarchy()) s->GetComponent<Button>()->Press();
    if (!e.Frame(kDt).ok()) return false;
  }
  return false;
}

void BM_MainSceneLoad(benchmark::State& state) {
  CaptureLog log;
  App app(log, Options());
  for (auto _ : state) {
    Status s = app.engine().LoadScene("MainScene");
    if (!s) {
      state.SkipWithError(s.error().c_str());
      return;
    }
    if (!app.engine().Frame(kDt).ok()) state.SkipWithError("first frame failed");
  }
}
BENCHMARK(BM_MainSceneLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MainSceneChaseFrame(benchmark::State& state) {
  CaptureLog log;
  App app(log, Options());
  Engine& e = app.engine();
  e.random().Reseed(7);
  if (!e.LoadScene("MainScene").ok() || !SkipOpening(e)) {
    state.SkipWithError("the scene did not reach play");
    return;
  }
  Scene& sc = *e.scene();
  auto* creature = sc.Find("Enemy")->GetComponent<Creature>();
  Transform& body = sc.Find("Player")->transform();
  // The creature holds its ground, turning and re-planning toward a player
  // who weaves about in front of it, so the chase lasts every iteration.
  creature->speed[1] = 0;
  for (int i = 0; i < 2; ++i) (void)e.Frame(kDt);
  const Vec3 base = creature->transform().position();
  const Vec3 fwd = creature->transform().forward();
  const Vec3 side(fwd.z, 0, -fwd.x);
  int frame = 0;
  auto place = [&] {
    const float s = static_cast<float>(frame % 120) / 60.0f - 1.0f;
    body.SetPosition(base + fwd * 3.5f + side * (0.6f * s));
  };
  EventSystem& events = EventSystem::Of(sc);
  place();
  for (int i = 0; i < 120; ++i, ++frame) {
    place();
    (void)e.Frame(kDt);
  }
  if (creature->motion != CreatureMotion::Run) {
    state.SkipWithError("the creature is not chasing");
    return;
  }
  events.PointerDown(0, {330, 300});
  events.PointerDown(1, {1500, 500});
  std::vector<double> us;
  us.reserve(1 << 20);
  for (auto _ : state) {
    place();
    events.PointerMove(0, {330.0f + static_cast<float>(frame % 9), 300});
    events.PointerMove(1, {1500.0f + static_cast<float>(frame % 30), 500});
    const auto t0 = std::chrono::steady_clock::now();
    Status s = e.Frame(kDt);
    const auto t1 = std::chrono::steady_clock::now();
    us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    ++frame;
    if (!s) state.SkipWithError(s.error().c_str());
  }
  if (us.empty()) return;
  std::vector<double> sorted = us;
  std::sort(sorted.begin(), sorted.end());
  double sum = 0;
  for (double v : us) sum += v;
  state.counters["median_us"] = sorted[sorted.size() / 2];
  state.counters["p99_us"] = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
  state.counters["sim_fps"] = 1e6 * static_cast<double>(us.size()) / sum;
  state.counters["chasing"] = creature->motion == CreatureMotion::Run ? 1 : 0;
}
BENCHMARK(BM_MainSceneChaseFrame)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace
}  // namespace ky

BENCHMARK_MAIN();
