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
#include "content_dir.h"
#include "headless_loop.h"
#include "web_status.h"
#include "window_loop.h"
#include "platform/core/engine.h"

namespace {

// The content folder: in the browser it is a fixed path of the packed data;
// on the desktop it is looked for (content_dir.h says where).
ky::Result<std::filesystem::path> ContentDir(const std::string& flag) {
#ifdef __EMSCRIPTEN__
  return std::filesystem::path(flag.empty() ? KURAYAMI_CONTENT_DIR : flag);
#else
  ky::ContentSearch search;
  search.flag = flag;
  if (const char* env = std::getenv("KURAYAMI_CONTENT")) search.env = env;
  search.executable = ky::RunningExecutable();
  search.sourceTree = KURAYAMI_CONTENT_DIR;
  return ky::FindContentDir(search);
#endif
}

// A build playing its own tree's content also finds the tree's test and
// benchmark scenes, which an installed game does not carry.
std::vector<std::string> DevContentDirs(const std::filesystem::path& content) {
  std::vector<std::string> dirs;
#ifndef __EMSCRIPTEN__
  std::error_code ec;
  if (!std::filesystem::equivalent(content, KURAYAMI_CONTENT_DIR, ec)) return dirs;
  for (const char* d : {KURAYAMI_TESTS_CONTENT_DIR, KURAYAMI_BENCH_CONTENT_DIR}) dirs.emplace_back(d);
#else
  (void)content;
#endif
  return dirs;
}

}  // namespace

int main(int argc, char** argv) {
  ky::ParsedCommandLine parsed = ky::ParseCommandLine(argc, argv, "");
  if (parsed.exitCode) {
    std::fputs(parsed.output.c_str(), *parsed.exitCode == 0 ? stdout : stderr);
    return *parsed.exitCode;
  }
  auto content = ContentDir(parsed.options.contentDir);
  if (!content) {
    std::fprintf(stderr, "kurayami: %s\n", content.error().c_str());
    return 2;
  }
  parsed.options.contentDir = content.value().string();
  const ky::CommandLine& cl = parsed.options;
  bool headless = cl.headless;
  std::string dataDir = cl.dataDir;
  const std::string& sceneName = cl.sceneName;
  const ky::HeadlessOptions& run = cl.run;
  ky::WindowOptions window = cl.window;
  window.shaderDir = (std::filesystem::path(cl.contentDir) / "shaders").string();
  window.moreContentDirs = DevContentDirs(cl.contentDir);

#ifdef __EMSCRIPTEN__
  // The page mounts the browser's lasting storage (IndexedDB) here before
  // the program starts; the canvas is the window, WebGL 2 its context.
  if (dataDir.empty()) dataDir = "/data";
  window.gles = true;
  headless = false;
#endif
  ky::AppOptions options;
  options.headless = headless;
  options.contentDir = cl.contentDir;
  options.moreContentDirs.assign(window.moreContentDirs.begin(), window.moreContentDirs.end());
  options.dataDir = dataDir;
  options.lang = cl.lang;
  options.debugView = cl.debugView;
  options.recordAudio = cl.recordAudio;
#ifdef __EMSCRIPTEN__
  // main returns to the browser while the game runs on in the page's frame
  // callbacks, so the log and the app live as long as the page.
  static ky::StderrLog log;
  static ky::App app(log, options);
  ky::SetWebStatusApp(&app);
  ky::InstallWebSceneGate(app);
#else
  ky::StderrLog log;
  ky::App app(log, options);
#endif
  ky::Engine& engine = app.engine();
  if (cl.seed) engine.random().Reseed(*cl.seed);

  if (!headless) {
    window.onOpen = [sceneName](ky::Engine& e) { return e.LoadScene(sceneName); };
    return ky::RunWindowed(engine, window);
  }
  if (ky::Status s = engine.LoadScene(sceneName); !s) {
    log.Error(s.error());
    return 2;
  }
  return ky::RunHeadless(engine, run);
}
