// Text on a canvas held to the browser's pixel budget: the phone's screen
// (844x390 CSS pixels at three device pixels each) gets a smaller canvas
// that the browser scales up smoothly. Its glyph edges must stay about as
// sharp as those drawn at the screen's own resolution.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "canvas_budget.h"
#include "platform/core/engine.h"
#include "platform/render/gl_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"
#include "testutil/content_app.h"
#include "testutil/offscreen_gl.h"

namespace ky {
namespace {

constexpr int kCssW = 844, kCssH = 390, kDeviceRatio = 3;
constexpr int kScreenW = kCssW * kDeviceRatio, kScreenH = kCssH * kDeviceRatio;

// Luma, 0..1, row by row from the top.
using Grey = std::vector<float>;

Grey ToGrey(const Bitmap& b) {
  Grey g(static_cast<std::size_t>(b.width * b.height));
  for (std::size_t i = 0; i < g.size(); ++i) {
    const std::uint8_t* p = &b.rgba[i * 4];
    g[i] = static_cast<float>(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]) / 255.0f;
  }
  return g;
}

// What the browser does with a smaller canvas: scales it to the screen with
// bilinear filtering, sampling at each device pixel's centre.
Grey ScaleUp(const Grey& src, int sw, int sh, int dw, int dh) {
  Grey out(static_cast<std::size_t>(dw * dh));
  auto at = [&](int x, int y) {
    return src[static_cast<std::size_t>(std::clamp(y, 0, sh - 1) * sw + std::clamp(x, 0, sw - 1))];
  };
  for (int y = 0; y < dh; ++y)
    for (int x = 0; x < dw; ++x) {
      float fx = (static_cast<float>(x) + 0.5f) * static_cast<float>(sw) / static_cast<float>(dw) - 0.5f;
      float fy = (static_cast<float>(y) + 0.5f) * static_cast<float>(sh) / static_cast<float>(dh) - 0.5f;
      int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
      float ax = fx - static_cast<float>(x0), ay = fy - static_cast<float>(y0);
      float top = at(x0, y0) * (1 - ax) + at(x0 + 1, y0) * ax;
      float bottom = at(x0, y0 + 1) * (1 - ax) + at(x0 + 1, y0 + 1) * ax;
      out[static_cast<std::size_t>(y * dw + x)] = top * (1 - ay) + bottom * ay;
    }
  return out;
}

struct Edges {
  double meanWidth = 0;  // device pixels an edge takes from 10 % to 90 % ink
  int count = 0;
  double ink = 0;        // the text's summed coverage
};

// Along every row, each run that climbs from under 10 % to over 90 % (or
// falls back) is a glyph edge; its width is the pixels strictly between,
// plus one. A sharp edge is one or two device pixels wide.
Edges MeasureEdges(const Grey& g, int w, int h) {
  Edges e;
  long widths = 0;
  for (int y = 0; y < h; ++y) {
    const float* row = &g[static_cast<std::size_t>(y * w)];
    int lastDark = -1, lastBright = -1;
    for (int x = 0; x < w; ++x) {
      e.ink += row[x];
      if (row[x] <= 0.1f) {
        if (lastBright >= 0 && lastBright > lastDark) {
          widths += x - lastBright;
          ++e.count;
        }
        lastDark = x;
      } else if (row[x] >= 0.9f) {
        if (lastDark >= 0 && lastDark > lastBright) {
          widths += x - lastDark;
          ++e.count;
        }
        lastBright = x;
      }
    }
  }
  if (e.count > 0) e.meanWidth = static_cast<double>(widths) / e.count;
  return e;
}

// The game's fonts at their usual sizes: a label and a line of narration,
// both languages, white on the black of a menu with no camera.
Grey DrawText(Engine& engine, Log& log, int w, int h) {
  engine.screen = {w, h};
  auto scene = engine.NewScene("Text");
  GameObject& canvas = scene->CreateObject("Canvas");
  canvas.AddComponent<RectTransform>();
  canvas.AddComponent<Canvas>();
  const struct {
    const char* text;
    float size, y;
  } lines[] = {{"暗闇から出る Start", 64, 200}, {"The door is locked. 鍵がかかっている。", 40, 40},
               {"Hold to run  走る  1234567890", 28, -100}};
  for (const auto& l : lines) {
    GameObject& o = scene->CreateObject("Line", &canvas);
    auto* rt = o.AddComponent<RectTransform>();
    rt->sizeDelta = {1800, 120};
    rt->anchoredPosition = {0, l.y};
    auto* t = o.AddComponent<Text>();
    t->text = l.text;
    t->fontSize = l.size;
    t->alignment = TextAlignment::MiddleCenter;
    t->color = Color{1, 1, 1, 1};
  }
  engine.SetScene(std::move(scene));
  EXPECT_TRUE(engine.Frame(0.01f));
  GlRendererOptions ro;
  auto r = GlRenderer::Create(log, ro);
  EXPECT_TRUE(r) << (r ? "" : r.error());
  if (!r) return {};
  (*r)->RenderFrame(engine, w, h);
  Bitmap b;
  EXPECT_TRUE((*r)->ReadFrame(b));
  return ToGrey(b);
}

TEST(CanvasBudget, TextOnTheBudgetCanvasKeepsItsGlyphEdgesSharp) {
  test::OffscreenGl gl(false, kScreenW, kScreenH);
  ASSERT_TRUE(gl.ok()) << SDL_GetError();
  ContentApp t;
  Grey native = DrawText(t.engine, t.log, kScreenW, kScreenH);
  ASSERT_FALSE(native.empty());
  const Edges sharp = MeasureEdges(native, kScreenW, kScreenH);
  ASSERT_GT(sharp.count, 2000) << "the text is drawn";

  const double budget = CanvasPixelRatio(kCssW, kCssH, kDeviceRatio);
  struct Case {
    double ratio;
    bool sharp;
  } cases[] = {{budget, true}, {1.0, false}};  // one canvas pixel per CSS pixel: visibly soft, as the measure must tell
  for (const Case& c : cases) {
    SCOPED_TRACE("canvas ratio " + std::to_string(c.ratio));
    const int w = static_cast<int>(kCssW * c.ratio), h = static_cast<int>(kCssH * c.ratio);
    Grey small = DrawText(t.engine, t.log, w, h);
    ASSERT_FALSE(small.empty());
    const Edges seen = MeasureEdges(ScaleUp(small, w, h, kScreenW, kScreenH), kScreenW, kScreenH);
    // The same text in the same place: as much ink, give or take rounding.
    EXPECT_NEAR(seen.ink / sharp.ink, 1.0, 0.08);
    // Sharp: edges at most two device pixels (two thirds of a CSS pixel)
    // wider than the screen's own, and most thin strokes still reaching full
    // ink. (Measured: the screen's own 2.8 px; at two canvas pixels per CSS
    // pixel 4.6 px with 69 % of the edges; at 1.5, 6.2 px with 42 %.)
    const bool narrow = seen.meanWidth <= sharp.meanWidth + 2.0;
    const bool full = seen.count >= sharp.count * 0.6;
    EXPECT_EQ(narrow && full, c.sharp) << "mean edge " << seen.meanWidth << " px against " << sharp.meanWidth
                                       << "; " << seen.count << " full edges against " << sharp.count;
  }
}

}  // namespace
}  // namespace ky
