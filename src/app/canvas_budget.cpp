/*
 * Works out how many canvas pixels per CSS pixel fit a pixel budget.
 */
#include "canvas_budget.h"

#include <algorithm>
#include <cmath>

namespace ky {

double CanvasPixelRatio(double cssWidth, double cssHeight, double deviceRatio, double budgetPixels) {
  if (!(deviceRatio > 0) || !std::isfinite(deviceRatio)) deviceRatio = 1;
  const double area = cssWidth * cssHeight;
  if (!(budgetPixels > 0) || !(area > 0) || !std::isfinite(area)) return deviceRatio;
  // For 1000x500 CSS pixels and a budget of 2,000,000, sqrt(4) gives 2.
  const double fits = std::sqrt(budgetPixels / area);
  return std::min(deviceRatio, std::max(fits, 1.0));
}

}  // namespace ky
