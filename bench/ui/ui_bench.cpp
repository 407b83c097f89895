// kurayami_bench_ui: text layout, pointer routing and idle-frame allocations.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "testutil/alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/text/text_module.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_module.h"
#include "platform/ui/ui_text.h"
#include "platform/view/camera.h"

namespace ky {
namespace {

// 200 characters of Japanese prose with punctuation, for line breaking.
std::string Paragraph() {
  // The loops below repeat this 43-character sentence: four whole passes give 172 characters and
  // the fifth stops after 28 more. The inner loop tests the count too, which ends the text at
  // exactly 200.
  const std::string sentence = "暗い廊下の先に、古い扉がある。鍵がないと開かない。誰かの足音が近づいてくる気がした……";
  std::string out;
  std::size_t chars = 0;
  while (chars < 200) {
    for (std::size_t i = 0; i < sentence.size() && chars < 200;) {
      unsigned char c = static_cast<unsigned char>(sentence[i]);
      // The lead byte tells how long a UTF-8 character is, so whole characters are copied and
      // counted: 暗 starts with 0xE6, which is below 0xF0 and gives 3 bytes.
      std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      out.append(sentence, i, len);
      i += len;
      ++chars;
    }
  }
  return out;
}

// Opens the fonts once, on the first call, and hands the same service to later callers. A failed
// open is remembered as null, so callers must test the result. The log is built first and
// therefore outlives the service that was given it.
TextService* Fonts() {
  static CaptureLog log;
  static std::unique_ptr<TextService> s = [] {
    auto t = std::make_unique<TextService>(log);
    if (!t->Open()) t.reset();
    return t;
  }();
  return s.get();
}

void BM_LayoutJapaneseParagraph(benchmark::State& state) {
  TextService* fonts = Fonts();
  if (!fonts) {
    // SkipWithError only marks the run as failed; the return is what leaves the function.
    state.SkipWithError("no Japanese font");
    return;
  }
  const std::string text = Paragraph();
  TextStyle style{40, 800, true, 1, TextAlignment::UpperLeft};
  TextLayout layout;
  fonts->Layout(text, style, layout);  // warm the atlas
  std::uint64_t counted = 0;
  {
    // Counts a fixed 1000 layouts apart from the timed loop. The warming call comes first so that
    // one-time growth is not in the figure.
    test::AllocScope allocs;
    for (int i = 0; i < 1000; ++i) fonts->Layout(text, style, layout);
    counted = allocs.count();
  }
  for (auto _ : state) {
    fonts->Layout(text, style, layout);
    benchmark::DoNotOptimize(layout.glyphs.data());
  }
  state.counters["lines"] = layout.lineCount;
  state.counters["allocs_in_1000_layouts"] = static_cast<double>(counted);
}
BENCHMARK(BM_LayoutJapaneseParagraph)->Unit(benchmark::kMicrosecond);

// A canvas of 300 elements: 15 row panels of 19 images, plus buttons and texts.
struct BigCanvas {
  CaptureLog log;
  ComponentRegistry registry;
  // Built from the log and registry above, so it must stay declared after them: members are built
  // in this order and destroyed in reverse.
  Engine engine{log, registry};
  Scene* scene = nullptr;
  std::vector<Text*> texts;

  BigCanvas() {
    RegisterUiComponents(registry);
    RegisterCameraComponent(registry);
    InstallUi(engine);
    if (TextService* f = Fonts()) InstallText(engine, f, nullptr);
    auto s = engine.NewScene("Bench");
    GameObject& root = s->CreateObject("Canvas");
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>();
    int made = 0;
    for (int row = 0; row < 15; ++row) {
      GameObject& panel = s->CreateObject("Row" + std::to_string(row), &root);
      auto* prt = panel.AddComponent<RectTransform>();
      prt->anchorMin = {0, static_cast<float>(row) / 15};
      prt->anchorMax = {1, static_cast<float>(row + 1) / 15};
      prt->sizeDelta = {0, 0};
      ++made;
      // Each row makes its panel and 19 elements, 20 in all, so 15 rows reach exactly 300.
      for (int col = 0; col < 19 && made < 300; ++col, ++made) {
        GameObject& o = s->CreateObject("E", &panel);
        auto* rt = o.AddComponent<RectTransform>();
        rt->anchorMin = {static_cast<float>(col) / 19, 0};
        rt->anchorMax = {static_cast<float>(col + 1) / 19, 1};
        rt->sizeDelta = {-4, -4};
        // Columns 0, 6, 12 and 18 become texts and the rest images, of which columns 1, 7 and 13
        // are also buttons: 60 texts, 180 plain images and 45 buttons over the 15 rows.
        if (col % 6 == 0) {
          auto* t = o.AddComponent<Text>();
          t->text = "鍵がないと開かない。";
          t->fontSize = 20;
          texts.push_back(t);
        } else {
          o.AddComponent<Image>();
          if (col % 6 == 1) o.AddComponent<Button>();
        }
      }
    }
    // The move empties `s`, so the scene is reached through the reference SetScene returns.
    scene = &engine.SetScene(std::move(s));
    engine.Frame(1.0f / 60);
    for (Text* t : texts) t->layout();
  }
  EventSystem& events() { return *scene->GetSystem<EventSystem>(); }
};

void BM_PointerRaycast300(benchmark::State& state) {
  BigCanvas c;
  float x = 0;
  for (auto _ : state) {
    // Moves 37 units a call and starts over from 0 after 1924, the first step past 1900, so the
    // tested point sweeps along one horizontal line.
    x = x > 1900 ? 0 : x + 37;
    benchmark::DoNotOptimize(c.events().Raycast({x, 500}));
  }
}
BENCHMARK(BM_PointerRaycast300)->Unit(benchmark::kMicrosecond);

// A full press-move-release routed to the element under the pointer.
void BM_PointerTapAndMove300(benchmark::State& state) {
  BigCanvas c;
  auto gesture = [&] {
    c.events().PointerDown(0, {500, 500});
    c.events().PointerMove(0, {530, 500});
    c.events().PointerUp(0, {530, 500});
  };
  gesture();
  std::uint64_t counted = 0;
  {
    test::AllocScope allocs;
    for (int i = 0; i < 1000; ++i) gesture();
    counted = allocs.count();
  }
  for (auto _ : state) gesture();
  state.counters["allocs_in_1000_gestures"] = static_cast<double>(counted);
}
BENCHMARK(BM_PointerTapAndMove300)->Unit(benchmark::kMicrosecond);

// One frame of an idle 300-element canvas (layout pass, button tints, and
// what the renderer reads: the draw list and every text layout): it must
// allocate nothing.
void BM_IdleFrame300(benchmark::State& state) {
  BigCanvas c;
  std::vector<EventSystem::DrawItem> items;
  // Ten frames go first, filling the same `items` vector that is reused below, so its storage has
  // grown before anything is counted.
  for (int i = 0; i < 10; ++i) {
    c.engine.Frame(1.0f / 60);
    c.events().CollectGraphics(items);
  }
  // Counted over a fixed run outside the timing loop, so the harness's own
  // allocations do not blur the figure.
  auto frame = [&] {
    c.engine.Frame(1.0f / 60);
    c.events().CollectGraphics(items);
    for (Text* t : c.texts) benchmark::DoNotOptimize(t->layout().glyphs.data());
  };
  std::uint64_t counted = 0;
  {
    test::AllocScope allocs;
    for (int i = 0; i < 1000; ++i) frame();
    counted = allocs.count();
  }
  for (auto _ : state) frame();
  state.counters["allocs_in_1000_frames"] = static_cast<double>(counted);
  state.counters["graphics"] = static_cast<double>(items.size());
}
BENCHMARK(BM_IdleFrame300)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ky

BENCHMARK_MAIN();
