/*
 * Checks the pixel ratio chosen for the web canvas: the device's own, lowered when the canvas
 * would exceed a pixel budget, but not lowered below one.
 */
#include "canvas_budget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ky {
namespace {

TEST(CanvasBudget, TheRatioIsTheDevicesUntilTheCanvasWouldOutgrowTheBudget) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    double cssW, cssH, device, budget, want;
  };
  // The first case pins the budget: 844 x 390 is 329160 CSS pixels, times 2 x 2 is 1316640. The
  // tablet's 1398784 already exceed that at ratio one, so it stays at one.
  const Case cases[] = {
      {"phone at 3: two canvas pixels per CSS pixel", 844, 390, 3, kCanvasPixelBudget, 2},
      {"phone at 2: its own ratio", 844, 390, 2, kCanvasPixelBudget, 2},
      {"phone at 1.5: its own ratio", 844, 390, 1.5, kCanvasPixelBudget, 1.5},
      {"small phone at 3: what fits", 640, 360, 3, kCanvasPixelBudget, std::sqrt(kCanvasPixelBudget / (640 * 360))},
      {"tablet at 2: never below one", 1366, 1024, 2, kCanvasPixelBudget, 1},
      {"desktop at 1 beyond the budget: one", 1920, 1080, 1, kCanvasPixelBudget, 1},
      {"zoomed-out page: the device's, below one", 1920, 1080, 0.8, kCanvasPixelBudget, 0.8},
      {"no budget: the device's", 844, 390, 3, 0, 3},
      {"no size yet: the device's", 0, 0, 3, kCanvasPixelBudget, 3},
      {"no ratio from the browser: one", 844, 390, nan, kCanvasPixelBudget, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double r = CanvasPixelRatio(c.cssW, c.cssH, c.device, c.budget);
    EXPECT_NEAR(r, c.want, 1e-9);
    // Ratios of one or less are left out, as they may exceed the budget on purpose. Sizes are
    // floored because a canvas has whole pixels.
    if (c.budget > 0 && r > 1 && c.cssW > 0) {
      EXPECT_LE(std::floor(c.cssW * r) * std::floor(c.cssH * r), c.budget) << "the canvas is within the budget";
    }
  }
}

}  // namespace
}  // namespace ky
