// The windowed frame loop: an SDL2 window with an OpenGL 3.3 core context
// (OpenGL ES 3.0 when core is not to be had, or when asked), vsync at 60 fps
// with a frame limiter to engine.targetFrameRate where vsync is missing, the
// GL renderer, SDL input and rumble. Works under Xvfb and with
// SDL_VIDEODRIVER=offscreen on Mesa's software renderer.
//
// Keys of the window itself: F11 toggles fullscreen, F12 saves a screenshot.
//
// In the browser the same loop runs one frame per callback of the page
// (Emscripten's main loop on requestAnimationFrame), the canvas is the
// window, and WebGL 2 is the OpenGL ES 3.0 context.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "canvas_budget.h"
#include "platform/core/result.h"

namespace ky {

class Engine;

struct WindowOptions {
  int width = 1280;  // landscape by default
  int height = 720;
  bool fullscreen = false;
  std::string title = "kurayami";
  bool gles = false;         // ask for OpenGL ES 3.0 straight away
  int internalHeight = 270;  // lines of the low-resolution 3D picture; 0 = full resolution
  // Browser: canvas pixels the canvas may hold (canvas_budget.h); 0 gives
  // it the device's pixel ratio whatever its size.
  double pixelBudget = kCanvasPixelBudget;
  float maxDt = 0.1f;        // longest frame time handed to the game (a stall is not a leap)
  float fixedDt = 0;         // > 0: every frame advances by exactly this

  struct Screenshot {
    double seconds = 0;  // taken on the first frame at simulated time >= seconds
    std::string file;
  };
  std::vector<Screenshot> screenshots;  // --screenshot-at SECONDS:FILE.png (repeatable)
  std::string recordDir;                // --record DIR: every frame saved there...
  int recordFps = 30;                   // ...at this rate of simulated time (fixed dt = 1/fps)
  int benchFrames = 0;                  // --bench-frames N: time N frames, print, exit
  double quitAfter = 0;                 // --quit-after SECONDS of simulated time (0: never)
  std::string screenshotDir;            // where F12 saves (empty: the current folder)
  std::string shaderDir;                // the content's shaders (empty: the shipped ones)
  // --safe-area: a notch, corners and a home bar to keep the UI clear of,
  // in points from each edge (left, top, right, bottom), as a phone's page
  // reports them; the desktop has none.
  float safeArea[4] = {0, 0, 0, 0};
  std::vector<std::string> moreContentDirs;  // more baked light (see AppOptions::moreContentDirs)

  // Run once the window, renderer and screen size are in place and before
  // the first frame (load the first scene here, so components see the real
  // screen when they start). An error ends the loop with exit code 2.
  std::function<Status(Engine&)> onOpen;
  // Run before each frame's step, with that frame's time (a player bot acts
  // here, through the same controls as a finger).
  std::function<void(Engine&, float dt)> beforeFrame;
};

// Parses "SECONDS:FILE.png" as given to --screenshot-at.
Result<WindowOptions::Screenshot> ParseScreenshotAt(std::string_view text);

// Runs the game in a window until it is closed, engine.Quit() is called or
// an option ends it. Returns the exit code: 0, 1 when no window or GL
// context can be made, 2 when a scene fails to load.
//
// In the browser it returns 0 as soon as the first scene is loaded and the
// browser's per-frame callback takes over; the engine must then outlive the
// call (the page never ends the program).
int RunWindowed(Engine& engine, const WindowOptions& options);

// Frames drawn so far by the browser's running window (0 on the desktop).
long WindowFramesDrawn();

// The page's safe-area insets (its env(safe-area-inset-*)), in points:
// left, top, right, bottom. The running window keeps the UI inside them
// (or inside --safe-area where that is larger).
void SetPageSafeArea(float left, float top, float right, float bottom);

}  // namespace ky
