// kurayami: start-up, and the headless frame loop. The window
// loop joins when a display is asked for.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app_modules.h"
#include "command_line.h"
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
  ky::ParsedCommandLine parsed = ky::ParseCommandLine(argc, argv, DefaultContentDir().string());
  if (parsed.exitCode) {
    std::fputs(parsed.output.c_str(), *parsed.exitCode == 0 ? stdout : stderr);
    return *parsed.exitCode;
  }
  const ky::CommandLine& cl = parsed.options;
  const bool headless = cl.headless;
  const std::string& sceneName = cl.sceneName;
  const ky::HeadlessOptions& run = cl.run;
  ky::WindowOptions window = cl.window;
  window.shaderDir = (std::filesystem::path(cl.contentDir) / "shaders").string();

  ky::StderrLog log;
  ky::AppOptions options;
  options.headless = headless;
  options.contentDir = cl.contentDir;
  options.dataDir = cl.dataDir;
  options.lang = cl.lang;
  options.debugView = cl.debugView;
  ky::App app(log, options);
  ky::Engine& engine = app.engine();
  if (cl.seed) engine.random().Reseed(*cl.seed);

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
