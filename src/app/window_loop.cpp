// Window loop backend: SDL2 for the window, GL context, events and timing;
// the render module's GlRenderer draws, the input module's SdlInput reads
// events, the device module's SDL rumble vibrates.
#include "window_loop.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <thread>

#include "platform/core/engine.h"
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
  ~SdlSession() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

// Makes the window and a context of the first profile that works.
bool OpenWindow(SdlSession& s, const WindowOptions& o, Log& log) {
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  for (bool es : {o.gles, !o.gles}) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    s.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                flags);
    if (!s.window) {
      log.Error(std::string("cannot open a window: ") + SDL_GetError());
      return false;
    }
    s.context = SDL_GL_CreateContext(s.window);
    if (s.context) {
      s.gles = es;
      return true;
    }
    log.Warn(std::string("no ") + (es ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " context: " + SDL_GetError());
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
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
  for (int n = 2; std::filesystem::exists(p); ++n) p = base / (std::string(buf) + "-" + std::to_string(n) + ".png");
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

}  // namespace

int RunWindowed(Engine& engine, const WindowOptions& o) {
  Log& log = engine.log();
  // A touch is a pointer of its own, never also the mouse (and the reverse).
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log.Error(std::string("cannot start SDL video: ") + SDL_GetError());
    return 1;
  }
  SdlSession sdl;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    log.Warn(std::string("no game controllers: ") + SDL_GetError());
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) log.Info("no haptic devices; vibration does nothing");
  if (!OpenWindow(sdl, o, log)) return 1;

  bool benching = o.benchFrames > 0;
  bool recording = !o.recordDir.empty();
  bool vsync = !benching && SDL_GL_SetSwapInterval(1) == 0;
  if (benching) SDL_GL_SetSwapInterval(0);

  GlRendererOptions ro;
  ro.gles = sdl.gles;
  ro.internalHeight = o.internalHeight;
  ro.shaderDir = o.shaderDir;
  auto made = GlRenderer::Create(log, ro);
  if (!made) {
    log.Error(made.error());
    return 1;
  }
  GlRenderer& renderer = **made;
  log.Info("renderer: " + renderer.name() + ", 3D at " +
           (o.internalHeight > 0 ? std::to_string(o.internalHeight) : std::string("full")) + " lines" +
           (vsync ? ", vsync" : ""));

  VirtualInput* virtualInput = engine.Service<VirtualInput>();
  VirtualInput ownInput;
  if (!virtualInput) virtualInput = &ownInput;
  ServiceSwap<VirtualInput> inputSwap(engine, virtualInput);
  SdlInput input(*virtualInput);
  input.SetPointerSink(UiPointerSink(engine));
  auto vibration = MakeSdlVibration();
  ServiceSwap<Vibration> vibrationSwap(engine, vibration.get());
  ServiceSwap<Renderer> rendererSwap(engine, &renderer);

  auto updateScreen = [&] {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(sdl.window, &ww, &wh);
    SDL_GL_GetDrawableSize(sdl.window, &pw, &ph);
    engine.screen.width = std::max(pw, 1);
    engine.screen.height = std::max(ph, 1);
    input.SetScreen(ww, wh, pw, ph);
  };
  updateScreen();
  if (recording) {
    std::error_code ec;
    std::filesystem::create_directories(o.recordDir, ec);
    if (ec) {
      log.Error("cannot make the recording folder " + o.recordDir + ": " + ec.message());
      return 2;
    }
  }

  if (o.onOpen) {
    if (Status s = o.onOpen(engine); !s) {
      log.Error(s.error());
      return 2;
    }
  }

  std::vector<bool> shotTaken(o.screenshots.size(), false);
  std::vector<double> frameMs;
  frameMs.reserve(static_cast<std::size_t>(std::max(o.benchFrames, 0)));
  Bitmap picture;
  int recorded = 0;
  bool minimised = false, f12 = false, quit = false;
  int rc = 0;
  auto prev = SteadyClock::now();
  // Whether vsync really paces us: checked over the first frames, since some
  // drivers accept a swap interval and never wait.
  int pacedChecks = 0;
  double pacedSum = 0;
  bool limiter = !vsync;

  while (!quit) {
    input.BeginFrame();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          quit = true;
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.ReleaseAll();
          if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN)
            minimised = true;
          else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                   e.window.event == SDL_WINDOWEVENT_MAXIMIZED)
            minimised = false;
          else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            updateScreen();
          break;
        case SDL_KEYDOWN:
          if (!e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11) {
            bool full = SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(sdl.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            updateScreen();
            break;
          }
          if (!e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F12) {
            f12 = true;
            break;
          }
          input.HandleEvent(e);
          break;
        default:
          input.HandleEvent(e);
          break;
      }
    }
    if (quit) break;
    if (minimised && !benching && !recording) {
      // Nothing is drawn or simulated while the window is down; the clock
      // restarts when it comes back, so the game sees no leap.
      SDL_WaitEventTimeout(nullptr, 100);
      prev = SteadyClock::now();
      continue;
    }
    updateScreen();

    auto start = SteadyClock::now();
    float dt;
    if (recording)
      dt = 1.0f / static_cast<float>(std::max(o.recordFps, 1));
    else if (o.fixedDt > 0)
      dt = o.fixedDt;
    else
      dt = std::clamp(std::chrono::duration<float>(start - prev).count(), 0.0f, o.maxDt);
    prev = start;

    if (Status s = engine.Frame(dt); !s) {
      log.Error(s.error());
      rc = 2;
      break;
    }
    renderer.RenderFrame(engine, engine.screen.width, engine.screen.height);

    double now = engine.clock().time;
    for (std::size_t i = 0; i < o.screenshots.size(); ++i) {
      if (shotTaken[i] || now + 1e-9 < o.screenshots[i].seconds) continue;
      shotTaken[i] = true;
      Status s = renderer.ReadFrame(picture) ? WritePng(o.screenshots[i].file, picture)
                                             : Status(Error{"nothing to read for " + o.screenshots[i].file});
      if (s)
        log.Info(Printf("screenshot at %.2f s: ", now) + o.screenshots[i].file);
      else
        log.Error(s.error());
    }
    if (recording && renderer.ReadFrame(picture)) {
      auto file = (std::filesystem::path(o.recordDir) / Printf("frame_%05d.png", recorded++)).string();
      if (Status s = WritePng(file, picture); !s) {
        log.Error(s.error());
        rc = 1;
        break;
      }
    }
    if (f12) {
      f12 = false;
      std::string file = TimestampName(o.screenshotDir);
      if (renderer.ReadFrame(picture) && WritePng(file, picture)) log.Info("screenshot: " + file);
    }
    if (benching) renderer.Finish();
    SDL_GL_SwapWindow(sdl.window);
    auto end = SteadyClock::now();
    double ms = std::chrono::duration<double, std::milli>(end - start).count();

    if (benching) {
      frameMs.push_back(ms);
      if (static_cast<int>(frameMs.size()) >= o.benchFrames) {
        const RenderStats& st = renderer.stats();
        std::printf("bench: %d frames at %dx%d, 3D at %dx%d, renderer %s: median %.2f ms, p95 %.2f ms\n",
                    o.benchFrames, engine.screen.width, engine.screen.height, st.internalWidth, st.internalHeight,
                    renderer.name().c_str(), Percentile(frameMs, 0.5), Percentile(frameMs, 0.95));
        std::fflush(stdout);
        break;
      }
      continue;
    }
    if (o.quitAfter > 0 && engine.clock().time + 1e-9 >= o.quitAfter) break;
    if (engine.quitRequested()) break;
    if (recording) continue;

    double period = 1000.0 / std::max(engine.targetFrameRate, 1);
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
  }
  return rc;
}

}  // namespace ky
