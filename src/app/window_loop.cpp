// Window loop backend: SDL2 for the window, GL context, events and timing;
// the render module's GlRenderer draws, the input module's SdlInput reads
// events, the device module's SDL rumble vibrates.
#include "window_loop.h"

#include "player_notices.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include "platform/core/engine.h"
#include "platform/core/interruption.h"
#include "platform/device/vibration.h"
#include "platform/input/input_module.h"
#include "platform/input/sdl_input.h"
#include "platform/input/virtual_input.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/image_io.h"

namespace ky {

Result<WindowOptions::Screenshot> ParseScreenshotAt(std::string_view text) {
  auto colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 >= text.size())
    return Error{"expected SECONDS:FILE.png, got '" + std::string(text) + "'"};
  std::string num(text.substr(0, colon));
  char* end = nullptr;
  double s = std::strtod(num.c_str(), &end);
  if (!end || *end != '\0' || !std::isfinite(s) || s < 0) return Error{"'" + num + "' is not a number of seconds"};
  return WindowOptions::Screenshot{s, std::string(text.substr(colon + 1))};
}

namespace {

// The page's safe-area insets in points (left, top, right, bottom).
float pageSafeArea[4] = {0, 0, 0, 0};


using SteadyClock = std::chrono::steady_clock;

template <class... A>
std::string Printf(const char* format, A... args) {
  char buf[256];
  std::snprintf(buf, sizeof buf, format, args...);
  return buf;
}

struct SdlSession {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool gles = false;
  bool initialised = false;
  ~SdlSession() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (initialised) SDL_Quit();
  }
};

// Makes the window and a context of the first profile that works. A depth
// buffer of the window's own lets a full-resolution picture be drawn
// straight into it; a window without one still plays.
bool OpenWindow(SdlSession& s, const WindowOptions& o, Log& log) {
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
#ifndef __EMSCRIPTEN__
  // In the browser the canvas's pixel ratio is the window loop's own (the
  // pixel budget, in UpdateScreen); SDL would size it by the device's.
  flags |= SDL_WINDOW_ALLOW_HIGHDPI;
#endif
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  for (int depthBits : {24, 0}) {
    for (bool es : {o.gles, !o.gles}) {
      SDL_GL_ResetAttributes();
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
      SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
      SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
      SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
      SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
      SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
      s.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                  o.height, flags);
      if (!s.window) {
        if (depthBits == 0) {
          log.Error(std::string("cannot open a window: ") + SDL_GetError());
          return false;
        }
        break;  // no window with a depth buffer: try one without
      }
      s.context = SDL_GL_CreateContext(s.window);
      if (s.context) {
        s.gles = es;
        return true;
      }
      log.Warn(std::string("no ") + (es ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " context" +
               (depthBits ? " with a depth buffer: " : ": ") + SDL_GetError());
      SDL_DestroyWindow(s.window);
      s.window = nullptr;
    }
  }
  return false;
}

std::string TimestampName(const std::string& dir) {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "kurayami-%Y%m%d-%H%M%S", &tm);
  std::filesystem::path base = dir.empty() ? std::filesystem::path(".") : std::filesystem::path(dir);
  std::filesystem::path p = base / (std::string(buf) + ".png");
  // A folder the game may no longer look into is not an error here: the
  // write that follows fails and says so.
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(p, ec) && n < 1000; ++n)
    p = base / (std::string(buf) + "-" + std::to_string(n) + ".png");
  return p.string();
}

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  auto i = static_cast<std::size_t>(std::min(q * static_cast<double>(v.size() - 1) + 0.5, static_cast<double>(v.size() - 1)));
  return v[i];
}

// Restores the services the window replaced when the loop ends.
template <class T>
struct ServiceSwap {
  Engine& engine;
  T* previous;
  ServiceSwap(Engine& e, T* now) : engine(e), previous(e.Service<T>()) { e.SetService<T>(now); }
  ~ServiceSwap() { engine.SetService<T>(previous); }
};

// One run of the window: opened once, then stepped a frame at a time. The
// desktop steps it in a loop; the browser hands Step to its per-frame
// callback, since a page must return to the browser between frames.
class WindowRun {
 public:
  WindowRun(Engine& engine, WindowOptions options) : engine_(engine), o(std::move(options)), log(engine.log()) {}

  // Makes the window, context, renderer and services and loads the first
  // scene. False when that fails; exitCode() says how.
  bool Open();
  // Runs one frame. False once the run has ended (closed, quit, an option's
  // end, or an error); exitCode() is then the program's exit code.
  bool Step();
  int exitCode() const { return rc; }
  // After the last frame: a picture --screenshot-at asked for and did not
  // get (not written, or a time the run never reached) fails the run.
  int Finish();
  // What the page's status hook reports: frames drawn so far.
  long frames() const { return framesDrawn; }

 private:
  Engine& engine_;
  WindowOptions o;
  Log& log;
  SdlSession sdl;
  std::unique_ptr<GlRenderer> renderer;
  VirtualInput ownInput;
  std::optional<ServiceSwap<VirtualInput>> inputSwap;
  std::optional<SdlInput> input;
  std::unique_ptr<Vibration> vibration;
  std::optional<ServiceSwap<Vibration>> vibrationSwap;
  std::optional<ServiceSwap<Renderer>> rendererSwap;

  std::vector<bool> shotTaken;
  bool shotFailed = false;
  PlayerNotices notices{engine_};
  std::vector<double> frameMs;
  Bitmap picture;
  int recorded = 0;
  long framesDrawn = 0;
  bool benching = false, recording = false, vsync = false;
  bool minimised = false, f12 = false;
  int rc = 0;
  SteadyClock::time_point prev;
  // Whether vsync really paces us: checked over the first frames, since some
  // drivers accept a swap interval and never wait.
  [[maybe_unused]] int pacedChecks = 0;
  [[maybe_unused]] double pacedSum = 0;
  bool limiter = false;

  void UpdateScreen();
};

int WindowRun::Finish() {
  const double now = engine_.clock().time;
  for (std::size_t i = 0; i < o.screenshots.size(); ++i)
    if (!shotTaken[i]) {
      log.Error(Printf("--screenshot-at: the run ended at %.2f s, before %.2f s: ", now, o.screenshots[i].seconds) +
                o.screenshots[i].file + " was not written");
      shotFailed = true;
    }
  if (shotFailed && rc == 0) rc = 1;
  return rc;
}

void WindowRun::UpdateScreen() {
  int ww = 0, wh = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(sdl.window, &ww, &wh);
#ifdef __EMSCRIPTEN__
  // The canvas gets as many pixels as the budget allows, and the browser
  // scales it to the page's size. Checked every frame: SDL sets the canvas
  // back to one pixel per CSS pixel when the page resizes, and a change of
  // the device's ratio (a zoom, another screen) sends no event.
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size("#canvas", &cssW, &cssH);
  const double ratio = CanvasPixelRatio(cssW, cssH, emscripten_get_device_pixel_ratio(), o.pixelBudget);
  pw = std::max(static_cast<int>(std::floor(cssW * ratio)), 1);
  ph = std::max(static_cast<int>(std::floor(cssH * ratio)), 1);
  int cw = 0, ch = 0;
  emscripten_get_canvas_element_size("#canvas", &cw, &ch);
  if (cw != pw || ch != ph) emscripten_set_canvas_element_size("#canvas", pw, ph);
  // A point is a CSS pixel: the canvas's pixels per CSS pixel.
  const float ppp = cssW > 0 ? static_cast<float>(pw / cssW) : 1.0f;
#else
  SDL_GL_GetDrawableSize(sdl.window, &pw, &ph);
  // A point is a window coordinate: more drawable pixels on a dense screen.
  const float ppp = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
#endif
  engine_.screen.width = std::max(pw, 1);
  engine_.screen.height = std::max(ph, 1);
  engine_.screen.pixelsPerPoint = ppp > 0 ? ppp : 1.0f;
  auto inset = [&](int i) { return std::max(o.safeArea[i], pageSafeArea[i]) * engine_.screen.pixelsPerPoint; };
  engine_.screen.safeArea = {inset(0), inset(2), inset(1), inset(3)};
  input->SetScreen(ww, wh, pw, ph);
}

bool WindowRun::Open() {
  // A touch is a pointer of its own, never also the mouse (and the reverse).
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  rc = 1;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log.Error(std::string("cannot start SDL video: ") + SDL_GetError());
    return false;
  }
  sdl.initialised = true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    log.Warn(std::string("no game controllers: ") + SDL_GetError());
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) log.Info("no haptic devices; vibration does nothing");
  if (!OpenWindow(sdl, o, log)) return false;

  benching = o.benchFrames > 0;
  recording = !o.recordDir.empty();
#ifdef __EMSCRIPTEN__
  // The browser paces frames itself (one callback per display refresh).
  vsync = true;
#else
  vsync = !benching && SDL_GL_SetSwapInterval(1) == 0;
  if (benching) SDL_GL_SetSwapInterval(0);
#endif
  limiter = !vsync;

  GlRendererOptions ro;
  ro.gles = sdl.gles;
  ro.internalHeight = o.internalHeight;
  ro.shaderDir = o.shaderDir;
  ro.moreContentDirs = o.moreContentDirs;
  auto made = GlRenderer::Create(log, ro);
  if (!made) {
    log.Error(made.error());
    return false;
  }
  renderer = std::move(*made);
  log.Info("renderer: " + renderer->name() + ", 3D at " +
           (o.internalHeight > 0 ? std::to_string(o.internalHeight) : std::string("full")) + " lines" +
           (vsync ? ", vsync" : ""));

  VirtualInput* virtualInput = engine_.Service<VirtualInput>();
  if (!virtualInput) virtualInput = &ownInput;
  inputSwap.emplace(engine_, virtualInput);
  input.emplace(*virtualInput);
  input->SetPointerSink(UiPointerSink(engine_));
  vibration = MakeSdlVibration();
  vibrationSwap.emplace(engine_, vibration.get());
  rendererSwap.emplace(engine_, renderer.get());

  UpdateScreen();
  if (recording) {
    std::error_code ec;
    std::filesystem::create_directories(o.recordDir, ec);
    if (ec) {
      log.Error("cannot make the recording folder " + o.recordDir + ": " + ec.message());
      rc = 2;
      return false;
    }
  }

  if (o.onOpen) {
    if (Status s = o.onOpen(engine_); !s) {
      log.Error(s.error());
      rc = 2;
      return false;
    }
  }

  shotTaken.assign(o.screenshots.size(), false);
  frameMs.reserve(static_cast<std::size_t>(std::max(o.benchFrames, 0)));
  prev = SteadyClock::now();
  rc = 0;
  return true;
}

bool WindowRun::Step() {
  input->BeginFrame();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        return false;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input->ReleaseAll();
        // A player who looks away finds the game paused in its menu on return.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
            e.window.event == SDL_WINDOWEVENT_HIDDEN)
          NotifyInterrupted(engine_);
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN)
          minimised = true;
        else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                 e.window.event == SDL_WINDOWEVENT_MAXIMIZED)
          minimised = false;
        else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          UpdateScreen();
        break;
      case SDL_KEYDOWN:
        if (!e.key.repeat && input->IsKeyFor(InputBindings::kFullscreen, e.key.keysym.scancode)) {
          bool full = SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
          SDL_SetWindowFullscreen(sdl.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
          UpdateScreen();
          break;
        }
        if (!e.key.repeat && input->IsKeyFor(InputBindings::kScreenshot, e.key.keysym.scancode)) {
          f12 = true;
          break;
        }
        input->HandleEvent(e);
        break;
      default:
        input->HandleEvent(e);
        break;
    }
  }
  if (minimised && !benching && !recording) {
    // Nothing is drawn or simulated while the window is down; the clock
    // restarts when it comes back, so the game sees no leap.
#ifndef __EMSCRIPTEN__
    SDL_WaitEventTimeout(nullptr, 100);
#endif
    prev = SteadyClock::now();
    return true;
  }
  UpdateScreen();

  auto start = SteadyClock::now();
  float dt;
  if (recording)
    dt = 1.0f / static_cast<float>(std::max(o.recordFps, 1));
  else if (o.fixedDt > 0)
    dt = o.fixedDt;
  else
    dt = std::clamp(std::chrono::duration<float>(start - prev).count(), 0.0f, o.maxDt);
  prev = start;

  if (o.beforeFrame) o.beforeFrame(engine_, dt);
  if (Status s = engine_.Frame(dt); !s) {
    log.Error(s.error());
    rc = 2;
    return false;
  }
  notices.Poll(dt);
  renderer->RenderFrame(engine_, engine_.screen.width, engine_.screen.height);
  ++framesDrawn;

  double now = engine_.clock().time;
  for (std::size_t i = 0; i < o.screenshots.size(); ++i) {
    if (shotTaken[i] || now + 1e-9 < o.screenshots[i].seconds) continue;
    shotTaken[i] = true;
    Status s = renderer->ReadFrame(picture) ? WritePng(o.screenshots[i].file, picture)
                                            : Status(Error{"nothing to read for " + o.screenshots[i].file});
    if (s) {
      log.Info(Printf("screenshot at %.2f s: ", now) + o.screenshots[i].file);
    } else {
      log.Error("--screenshot-at: " + s.error());
      shotFailed = true;
    }
  }
  if (recording && renderer->ReadFrame(picture)) {
    auto file = (std::filesystem::path(o.recordDir) / Printf("frame_%05d.png", recorded++)).string();
    if (Status s = WritePng(file, picture); !s) {
      log.Error(s.error());
      rc = 1;
      return false;
    }
  }
  if (f12) {
    f12 = false;
    std::string file = TimestampName(o.screenshotDir);
    Status s = renderer->ReadFrame(picture) ? WritePng(file, picture) : Status(Error{"nothing to read for " + file});
    if (s) {
      log.Info("screenshot: " + file);
    } else {
      log.Error("screenshot: " + s.error());
      notices.Show(kNoticeScreenshotFailed);
    }
  }
  if (benching) renderer->Finish();
  SDL_GL_SwapWindow(sdl.window);
  auto end = SteadyClock::now();
  double ms = std::chrono::duration<double, std::milli>(end - start).count();

  if (benching) {
    frameMs.push_back(ms);
    if (static_cast<int>(frameMs.size()) >= o.benchFrames) {
      const RenderStats& st = renderer->stats();
      // The slowest frame and which it was: a shader made on first use
      // shows up here as a hitch.
      auto slowest = std::max_element(frameMs.begin(), frameMs.end());
      std::printf("bench: %d frames at %dx%d, 3D at %dx%d%s, renderer %s: median %.2f ms, p95 %.2f ms,"
                  " max %.2f ms at frame %d"
                  " (last frame: %d draws, %d triangles, %d lights, %d hidden by walls, %d casters hidden)\n",
                  o.benchFrames, engine_.screen.width, engine_.screen.height, st.internalWidth, st.internalHeight,
                  st.drawnInWindow ? " (in the window)" : "", renderer->name().c_str(), Percentile(frameMs, 0.5),
                  Percentile(frameMs, 0.95), *slowest, static_cast<int>(slowest - frameMs.begin()), st.drawCalls,
                  st.triangles, st.lights, st.occluded, st.occludedCasters);
      std::fflush(stdout);
      return false;
    }
    return true;
  }
  if (o.quitAfter > 0 && engine_.clock().time + 1e-9 >= o.quitAfter) return false;
  if (engine_.quitRequested()) return false;
  if (recording) return true;

#ifndef __EMSCRIPTEN__
  double period = 1000.0 / std::max(engine_.targetFrameRate, 1);
  if (vsync && pacedChecks < 30) {
    pacedSum += ms;
    if (++pacedChecks == 30 && pacedSum / 30 < period * 0.6) {
      limiter = true;
      log.Info("vsync does not pace frames here; limiting to the target frame rate");
    }
  }
  if (limiter) {
    auto due = start + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double, std::milli>(period));
    std::this_thread::sleep_until(due);
  }
#endif
  return true;
}

}  // namespace

void SetPageSafeArea(float left, float top, float right, float bottom) {
  const float in[4] = {left, top, right, bottom};
  for (int i = 0; i < 4; ++i) pageSafeArea[i] = std::isfinite(in[i]) ? std::clamp(in[i], 0.0f, 400.0f) : 0.0f;
}

#ifdef __EMSCRIPTEN__

// The page shows a failure instead of a frozen picture (web/page.js).
EM_JS(void, TellPageStopped, (int code), {
  if (Module.kurayamiStopped) Module.kurayamiStopped(code);
});

namespace {
WindowRun* activeRun = nullptr;

void WebFrame(void* arg) {
  auto* run = static_cast<WindowRun*>(arg);
  if (run->Step()) return;
  // The page stays; only the frames stop. What the game saved is already
  // in the store.
  emscripten_cancel_main_loop();
  std::printf("kurayami: stopped (exit code %d)\n", run->exitCode());
  std::fflush(stdout);
  TellPageStopped(run->exitCode());
}
}  // namespace

long WindowFramesDrawn() { return activeRun ? activeRun->frames() : 0; }

int RunWindowed(Engine& engine, const WindowOptions& o) {
  // The run outlives this call: main returns to the browser, which then
  // calls WebFrame once per display refresh for as long as the page lives.
  auto* run = new WindowRun(engine, o);
  if (!run->Open()) {
    int code = run->exitCode();
    delete run;
    TellPageStopped(code);
    return code;
  }
  activeRun = run;
  emscripten_set_main_loop_arg(WebFrame, run, 0, false);
  return 0;
}

#else

long WindowFramesDrawn() { return 0; }

int RunWindowed(Engine& engine, const WindowOptions& o) {
  WindowRun run(engine, o);
  if (!run.Open()) return run.exitCode();
  while (run.Step()) {
  }
  return run.Finish();
}

#endif

}  // namespace ky
