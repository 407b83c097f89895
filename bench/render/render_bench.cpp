// The parts of a frame that do not scale with the 3D picture, on the GL
// renderer at 1280x720 (SDL's offscreen driver unless the environment picks
// another; LP_NUM_THREADS=2 holds Mesa's software renderer to two cores):
//   BM_Upscale        clearing the 480x270 target and scaling it up to the
//                     window, nothing drawn in 3D and no UI
//   BM_UpscaleAndUi   the same with MainScene's interface over it (the
//                     opening's narration and skip control, the HUD, the
//                     overlays at rest), its cameras switched off
// Each iteration waits for the GPU (glFinish), as the bench mode does.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "app_modules.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/gl_renderer.h"
#include "platform/view/camera.h"
#include "testutil/offscreen_gl.h"

namespace ky {
namespace {

void RunFrames(benchmark::State& state, bool ui) {
  test::OffscreenGl gl;
  if (!gl.ok()) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  CaptureLog log;
  AppOptions options;
  options.contentDir = KURAYAMI_CONTENT_DIR;
  options.memoryPrefs = true;
  options.lang = "ja";
  App app(log, options);
  Engine& engine = app.engine();
  engine.screen = {1280, 720};
  if (ui) {
    if (Status s = engine.LoadScene("MainScene"); !s) {
      state.SkipWithError(s.error().c_str());
      return;
    }
    std::vector<Camera*> cams;
    for (auto& o : engine.scene()->objects()) o->GetComponentsInChildren(cams);
    for (Camera* c : cams) c->SetEnabled(false);
  }
  auto r = GlRenderer::Create(log, GlRendererOptions{});
  if (!r) {
    state.SkipWithError(r.error().c_str());
    return;
  }
  for (int i = 0; i < 10; ++i) {  // shaders and glyphs made before timing
    if (ui && !engine.Frame(1.0f / 60)) break;
    (*r)->RenderFrame(engine, 1280, 720);
  }
  (*r)->Finish();
  for (auto _ : state) {
    (*r)->RenderFrame(engine, 1280, 720);
    (*r)->Finish();
  }
}

void BM_Upscale(benchmark::State& state) { RunFrames(state, false); }
void BM_UpscaleAndUi(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_Upscale)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_UpscaleAndUi)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

}  // namespace
}  // namespace ky

BENCHMARK_MAIN();
