// kurayami: command line, start-up, and the headless frame loop. The window
// loop joins when a display is asked for.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app_modules.h"
#include "headless_loop.h"
#include "window_loop.h"
#include "platform/core/engine.h"

namespace {

std::filesystem::path DefaultContentDir() {
  if (const char* env = std::getenv("KURAYAMI_CONTENT")) return env;
  return KURAYAMI_CONTENT_DIR;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"kurayami - a first-person horror escape game"};
  ky::HeadlessOptions run;
  bool headless = false;
  std::string sceneName = "TitleScene";
  std::optional<std::uint64_t> seed;
  std::string dataDir, lang;
  std::string contentDir = DefaultContentDir().string();
  cli.add_flag("--headless", headless, "Run without a window, GPU or sound card, at a fixed frame time");
  cli.add_option("--scene", sceneName, "Scene to start in (a file under content/scenes/)")->capture_default_str();
  cli.add_option("--seconds", run.seconds, "Headless: simulated seconds to run")->check(CLI::NonNegativeNumber);
  cli.add_option("--dt", run.dt, "Headless: frame time in seconds")->check(CLI::PositiveNumber)->capture_default_str();
  cli.add_option("--seed", seed, "Seed for the shared random generator (unseeded by default)");
  cli.add_option("--data-dir", dataDir, "Folder of the saved progress (default $XDG_DATA_HOME/kurayami)");
  cli.add_option("--lang", lang, "Language of the texts: ja or en (default: saved setting, then system locale)")
      ->check(CLI::IsMember({"ja", "en"}));
  cli.add_option("--content", contentDir, "Folder of the game's content")->check(CLI::ExistingDirectory);
  ky::WindowOptions window;
  std::vector<std::string> screenshots;
  cli.add_option("--screenshot-at", screenshots, "Save a PNG at a simulated time: SECONDS:FILE.png (repeatable)");
  cli.add_option("--record", window.recordDir, "Save every frame as PNG into this folder");
  cli.add_option("--fps", window.recordFps, "Frames per second of simulated time while recording")
      ->check(CLI::Range(1, 240))
      ->capture_default_str();
  cli.add_option("--bench-frames", window.benchFrames, "Time this many frames, print median and 95th percentile, exit")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--quit-after", window.quitAfter, "Close the window after this many simulated seconds")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--width", window.width, "Window width in pixels")->check(CLI::Range(160, 16384))->capture_default_str();
  cli.add_option("--height", window.height, "Window height in pixels")->check(CLI::Range(120, 16384))->capture_default_str();
  cli.add_option("--internal-height", window.internalHeight,
                 "Lines of the low-resolution 3D picture (0: full resolution)")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  cli.add_flag("--fullscreen", window.fullscreen, "Start in fullscreen (F11 toggles)");
  bool debugView = false;
  cli.add_flag("--debug-view", debugView, "Draw colliders, the navigation mesh and agent paths (F3 toggles)");
  cli.add_flag("--gles", window.gles, "Ask for OpenGL ES 3.0 instead of OpenGL 3.3 core");
  cli.add_option("--fixed-dt", window.fixedDt, "Window: advance every frame by exactly this many seconds")
      ->check(CLI::NonNegativeNumber);
  CLI11_PARSE(cli, argc, argv);
  for (const auto& s : screenshots) {
    auto shot = ky::ParseScreenshotAt(s);
    if (!shot) {
      std::fprintf(stderr, "kurayami: --screenshot-at %s: %s\n", s.c_str(), shot.error().c_str());
      return 2;
    }
    window.screenshots.push_back(*shot);
  }

  ky::StderrLog log;
  ky::AppOptions options;
  options.headless = headless;
  options.contentDir = contentDir;
  options.dataDir = dataDir;
  options.lang = lang;
  options.debugView = debugView;
  ky::App app(log, options);
  ky::Engine& engine = app.engine();
  if (seed) engine.random().Reseed(*seed);

  if (!headless) {
    window.onOpen = [&](ky::Engine& e) { return e.LoadScene(sceneName); };
    return ky::RunWindowed(engine, window);
  }
  if (ky::Status s = engine.LoadScene(sceneName); !s) {
    log.Error(s.error());
    return 2;
  }
  return ky::RunHeadless(engine, run);
}
