// Plays one bot run in a window, to watch it or to keep its pictures: a run
// that failed in the tests is replayed here from its seed, and --record
// keeps every frame of it as PNG.
//   kurayami_bot_play --seed 3 --difficulty 2 --lang en --record run3/
// The run starts at the title screen over --data-dir (progress kept in
// memory without one) and ends at the ending's clear time, or after
// --max-seconds of simulated play, with the bot's report on standard error.
// --headless plays it without a window as fast as it goes, and
// --record-audio keeps what a player would have heard as a WAV file:
//   kurayami_bot_play --headless --seed 3 --record-audio run3.wav
#include <CLI/CLI.hpp>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "app_modules.h"
#include "bot/player_bot.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "window_loop.h"

int main(int argc, char** argv) {
  CLI::App cli{"plays one run of the player bot in a window"};
  std::uint64_t seed = 1;
  int difficulty = 1;
  std::vector<std::string> answers;
  std::string dataDir;
  float maxSeconds = 20 * 60;
  std::string lang = "ja";
  bool readOpening = false, trace = false, headless = false;
  std::string recordAudio;
  std::vector<std::string> recordOnly;
  ky::WindowOptions opts;
  cli.add_option("--seed", seed, "The run's seed (the shared generator's and the bot's)")->capture_default_str();
  cli.add_option("--difficulty", difficulty, "The level the bot picks: 0, 1 or 2")
      ->check(CLI::Range(0, 2))
      ->capture_default_str();
  cli.add_option("--answer", answers, "The choices' answers in turn (Choice0/Back, ..., Break)");
  cli.add_option("--data-dir", dataDir, "Folder of the saved progress (default: kept in memory)");
  cli.add_option("--max-seconds", maxSeconds, "Simulated seconds before the run is given up")
      ->check(CLI::Range(1.0f, 36000.0f))
      ->capture_default_str();
  cli.add_option("--lang", lang, "Language of the texts in the pictures")
      ->check(CLI::IsMember({"ja", "en"}))
      ->capture_default_str();
  cli.add_flag("--read-opening", readOpening, "Read the opening line by line instead of skipping it");
  cli.add_flag("--trace", trace, "Print each change of what the bot is doing");
  cli.add_option("--record", opts.recordDir, "Save every frame as PNG into this folder");
  cli.add_flag("--headless", headless, "Play without a window, as fast as it goes");
  cli.add_option("--record-audio", recordAudio, "Record the sound as a WAV file (with its cue sheet beside it)");
  cli.add_option("--record-only", recordOnly, "Keep only the sounds whose names begin so (\"music\": the music)")
      ->delimiter(',');
  cli.add_option("--width", opts.width, "Window width")->check(CLI::Range(160, 16384))->capture_default_str();
  cli.add_option("--height", opts.height, "Window height")->check(CLI::Range(120, 16384))->capture_default_str();
  CLI11_PARSE(cli, argc, argv);
  // The bot keeps time in steps of 1/60 s, so the window does too.
  opts.recordFps = 60;
  opts.fixedDt = ky::test::PlayerBot::kDt;

  ky::StderrLog log;
  ky::AppOptions options;
  options.headless = headless;
  options.recordAudio = recordAudio;
  options.recordOnly = recordOnly;
  options.contentDir = KURAYAMI_CONTENT_DIR;
  options.dataDir = dataDir;
  options.memoryPrefs = dataDir.empty();
  options.lang = lang;
  ky::App app(log, options);
  app.engine().random().Reseed(seed);
  ky::test::PlayerBot bot(app.engine(), std::deque<std::string>(answers.begin(), answers.end()), seed);
  bot.difficulty = difficulty;
  bot.readOpening = readOpening;
  bot.trace = trace;
  opts.onOpen = [](ky::Engine& e) { return e.LoadScene("TitleScene"); };
  opts.beforeFrame = [&](ky::Engine& e, float) {
    if (bot.report.finished || bot.report.simSeconds >= maxSeconds) {
      e.Quit();
      return;
    }
    bot.Act();
  };
  int rc = 0;
  if (headless) {
    if (!app.engine().LoadScene("TitleScene").ok()) return 2;
    while (!bot.report.finished && bot.report.simSeconds < maxSeconds)
      if (!bot.Step()) {
        rc = 1;
        break;
      }
  } else {
    rc = ky::RunWindowed(app.engine(), opts);
  }
  const ky::test::RunReport r = bot.Conclude();
  std::fprintf(stderr,
               "kurayami_bot_play: %s after %.1f simulated s; ending %d, clear time %.0f s, %d retries, %d "
               "sightings; at %s, %s\n",
               r.finished ? "finished" : "not finished", r.simSeconds, r.title, r.clearTime, r.retries, r.sightings,
               r.where.c_str(), r.waitingFor.c_str());
  return rc != 0 ? rc : (r.finished ? 0 : 1);
}
