// The GL renderer allocates nothing per frame once a scene's meshes are on
// the GPU: the light lists, the wall boxes, the draw lists and the uniforms
// all reuse their memory. Needs SDL's offscreen driver (label "render").
#include <SDL2/SDL.h>
#include <gtest/gtest.h>


#include "app_modules.h"
#include "testutil/content_app.h"
#include "platform/core/engine.h"
#include "platform/render/gl_renderer.h"
#include "testutil/alloc_counter.h"
#include "testutil/offscreen_gl.h"

namespace ky {
namespace {

TEST(RendererAllocations, AWalkThroughTheFacilityAllocatesNothingPerFrame) {
  test::OffscreenGl gl(false, 320, 180);
  ASSERT_TRUE(gl.ok()) << SDL_GetError();
  {
    ContentApp t;
    CaptureLog& log = t.log;
    Engine& engine = t.engine;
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
    EXPECT_GT(drawn, 150u * 10);  // the walk did draw the facility
  }
}

}  // namespace
}  // namespace ky
