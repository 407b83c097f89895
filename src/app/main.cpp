// kurayami: command line, start-up, and the headless frame loop. The window
// loop joins when a display is asked for.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app_modules.h"
#include "headless_loop.h"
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
  std::string sceneName = "DemoScene";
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
  CLI11_PARSE(cli, argc, argv);

  ky::StderrLog log;
  ky::AppOptions options;
  options.headless = headless;
  options.contentDir = contentDir;
  options.dataDir = dataDir;
  options.lang = lang;
  ky::App app(log, options);
  ky::Engine& engine = app.engine();
  if (seed) engine.random().Reseed(*seed);

  if (!headless) {
    log.Error("this build has no window yet; run with --headless");
    return 2;
  }
  if (ky::Status s = engine.LoadScene(sceneName); !s) {
    log.Error(s.error());
    return 2;
  }
  return ky::RunHeadless(engine, run);
}
