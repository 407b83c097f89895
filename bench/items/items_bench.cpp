// The ring box's steps in the game scene, played headless after the opening:
//   BM_RingPickupStep  a ring taken: counted, the world paused, the ring box
//                      panel up with the ring just found (Item.Interact, with
//                      ItemGet and the first stage of UkiwaGet)
//   BM_RingFitStep     the rings fitted into the box: the fit sound, the
//                      fitted rings shown, the count of those still missing
//                      typed into the narration box (the third stage)
#include <benchmark/benchmark.h>

#include <string>

#include "app_modules.h"
#include "game/core/pause_script.h"
#include "game/items/item.h"
#include "game/items/item_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/controls.h"

namespace ky {
namespace {

constexpr float kDt = 1.0f / 60;

struct Game {
  CaptureLog log;
  App app{log, [] {
            AppOptions o;
            o.contentDir = KURAYAMI_CONTENT_DIR;
            o.memoryPrefs = true;
            o.headless = true;
            o.lang = "ja";
            return o;
          }()};
  Engine& e = app.engine();
  bool ok = false;

  Game() {
    if (!e.LoadScene("MainScene")) return;
    for (int i = 0; i < 60 * 60 && !ok; ++i) {
      ok = PauseScript::instance.Get() && !PauseScript::instance->pause;
      if (GameObject* s = e.scene()->Find("Story/Skip"); s && s->activeInHierarchy()) s->GetComponent<Button>()->Press();
      if (!e.Frame(kDt).ok()) return;
    }
  }
  ItemManager& items() { return *ItemManager::instance.Get(); }
  GameObject& ring() { return *e.scene()->Find("Pickups/Blue/Ring2"); }
  // Puts the ring back and the ring box at rest, as before the pickup.
  void Reset() {
    items().UkiwaSkip();
    items().UkiwaText();
    items().ukiwa = 0;
    items().get = {};
    ring().SetActive(true);
    PauseScript::instance->PauseEnd();
    (void)e.Frame(kDt);
  }
};

void BM_RingPickupStep(benchmark::State& state) {
  Game g;
  if (!g.ok) return state.SkipWithError("the opening never ended");
  Item* item = g.ring().GetComponent<Item>();
  for (auto _ : state) {
    item->Interact();
    state.PauseTiming();
    g.Reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RingPickupStep)->Unit(benchmark::kMicrosecond);

void BM_RingFitStep(benchmark::State& state) {
  Game g;
  if (!g.ok) return state.SkipWithError("the opening never ended");
  Item* item = g.ring().GetComponent<Item>();
  for (auto _ : state) {
    state.PauseTiming();
    item->Interact();     // the first ring: its messages move the box on
    g.items().UkiwaText();  // to the box
    state.ResumeTiming();
    g.items().UkiwaText();  // the ring fitted
    state.PauseTiming();
    g.Reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RingFitStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ky

BENCHMARK_MAIN();
