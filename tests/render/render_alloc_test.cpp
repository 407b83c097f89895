// The GL renderer allocates nothing per frame once a scene's meshes are on
// the GPU: the light lists, the wall boxes, the draw lists and the uniforms
// all reuse their memory. Needs SDL's offscreen driver (label "render").
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "app_modules.h"
#include "platform/core/engine.h"
#include "platform/render/gl_renderer.h"
#include "testutil/alloc_counter.h"

namespace ky {
namespace {

TEST(RendererAllocations, AWalkThroughTheFacilityAllocatesNothingPerFrame) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_Window* window = SDL_CreateWindow("test", 0, 0, 320, 180, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  ASSERT_TRUE(window) << SDL_GetError();
  SDL_GLContext context = SDL_GL_CreateContext(window);
  ASSERT_TRUE(context) << SDL_GetError();
  {
    CaptureLog log;
    AppOptions options;
    options.contentDir = KURAYAMI_CONTENT_DIR;
    options.memoryPrefs = true;
    App app(log, options);
    Engine& engine = app.engine();
    engine.screen = {320, 180};
    ASSERT_TRUE(engine.LoadScene("BenchWalk"));
    GlRendererOptions ro;
    ro.internalHeight = 90;
    auto r = GlRenderer::Create(log, ro);
    ASSERT_TRUE(r) << r.error();
    auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) {
        ASSERT_TRUE(engine.Frame(1.0f / 15));
        (*r)->RenderFrame(engine, 320, 180);
      }
    };
    // Once through the walk (hall, corridor and kitchen, lamps coming and
    // going): the software renderer builds its code for each new state on
    // first use, so the count is taken on the second lap.
    frames(150);
    std::uint64_t drawn = 0, allocations = 0;
    for (int i = 0; i < 150; ++i) {
      ASSERT_TRUE(engine.Frame(1.0f / 15));
      test::AllocScope scope;
      (*r)->RenderFrame(engine, 320, 180);
      allocations += scope.count();
      drawn += static_cast<std::uint64_t>((*r)->stats().drawCalls);
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_GT(drawn, 150u * 20);
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
}

}  // namespace
}  // namespace ky
