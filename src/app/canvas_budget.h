// How many canvas pixels the browser's canvas gets per CSS pixel. A phone's
// screen has three device pixels per CSS pixel, and every window-sized pass
// (the scaled-up 3D picture, the UI, the page's compositing) pays for each
// one; the browser scales a smaller canvas up to the screen.
#pragma once

namespace ky {

// Canvas pixels the browser's canvas may hold: 1688x780, the phone's
// landscape screen at two canvas pixels per CSS pixel.
inline constexpr double kCanvasPixelBudget = 1688.0 * 780.0;

// The canvas's pixels per CSS pixel: the device's own ratio while the canvas
// stays within `budgetPixels`, less when it would not; never below one
// canvas pixel per CSS pixel (text drawn coarser than the page's own would
// blur), nor above the device's ratio. A budget of 0 or less means none.
double CanvasPixelRatio(double cssWidth, double cssHeight, double deviceRatio,
                        double budgetPixels = kCanvasPixelBudget);

}  // namespace ky
