// A small driver for the window loop: opens a scene in a window with the
// loop's picture and timing options. Render tests and benchmarks run it;
// the game binary offers the same options.
#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "app_modules.h"
#include "platform/core/engine.h"
#include "window_loop.h"

int main(int argc, char** argv) {
  CLI::App cli{"window loop driver"};
  ky::WindowOptions opts;
  std::string scene = "LightingTest";
  std::vector<std::string> shots;
  cli.add_option("--scene", scene);
  cli.add_option("--width", opts.width);
  cli.add_option("--height", opts.height);
  cli.add_option("--internal-height", opts.internalHeight);
  cli.add_flag("--gles", opts.gles);
  cli.add_option("--fixed-dt", opts.fixedDt);
  cli.add_option("--screenshot-at", shots);
  cli.add_option("--record", opts.recordDir);
  cli.add_option("--fps", opts.recordFps);
  cli.add_option("--bench-frames", opts.benchFrames);
  cli.add_option("--quit-after", opts.quitAfter);
  CLI11_PARSE(cli, argc, argv);
  for (auto& s : shots) {
    auto shot = ky::ParseScreenshotAt(s);
    if (!shot) {
      std::fprintf(stderr, "%s\n", shot.error().c_str());
      return 2;
    }
    opts.screenshots.push_back(*shot);
  }
  ky::StderrLog log;
  ky::AppOptions options;
  options.headless = false;
  options.memoryPrefs = true;
  options.contentDir = KURAYAMI_CONTENT_DIR;
  ky::App app(log, options);
  ky::Engine& engine = app.engine();
  opts.onOpen = [scene](ky::Engine& e) { return e.LoadScene(scene); };
  return ky::RunWindowed(engine, opts);
}
