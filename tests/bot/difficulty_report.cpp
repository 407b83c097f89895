// The difficulty report: seeded runs by the player bot on each level, one
// after another in one store per level as a player's would be (the hard
// level opens after a first clear, so its store begins with one clear on
// the middle level, not counted), and how they went: the median clear time, the
// catches per run, the share cleared within the time bound and how often the
// creature saw the bot. Tells whether the three levels play differently.
// With --human, the same for the bot that plays like a person (see
// human_report.h).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bot/human_bot.h"
#include "bot/player_bot.h"
#include "human_report.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--human") return HumanReport(argc, argv);
  int runs = 50;
  float bound = 300;  // seconds of clear time that count as a cleared run
  bool evade = true, trace = false;
  int onlyLevel = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--no-evade") {
      evade = false;  // the bot takes every chase head on: how much running away is worth
      continue;
    }
    if (a == "--trace") {
      trace = true;  // what each bot does, as it goes (with --runs 1 --level L)
      continue;
    }
    if (i + 1 >= argc) break;
    if (a == "--level") onlyLevel = std::atoi(argv[i + 1]);
    if (a == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    else if (a == "--bound") bound = static_cast<float>(std::atof(argv[i + 1]));
    ++i;
  }
  const char* names[] = {"easy", "normal", "hard"};
  std::printf("%d seeded runs per level in one store each, cleared within %.0f s of play%s\n", runs, bound, evade ? "" : ", no running from a chase");
  std::printf("%-7s %12s %14s %16s %10s %12s\n", "level", "median clear", "catches/run", "sightings/run",
              "cleared", "unfinished");
  for (int level = 0; level < 3; ++level) {
    if (onlyLevel >= 0 && level != onlyLevel) continue;
    std::vector<float> times;
    int catches = 0, sightings = 0, within = 0, unfinished = 0;
    const std::filesystem::path store =
        std::filesystem::temp_directory_path() / ("kurayami-difficulty-" + std::to_string(level));
    std::filesystem::remove_all(store);
    std::filesystem::create_directories(store);
    if (level == 2) {
      ky::test::RunSetup unlock;
      unlock.dataDir = store;
      unlock.seed = 999;
      if (!ky::test::PlayRun(unlock).finished) std::fprintf(stderr, "the clear that opens the hard level failed\n");
    }
    for (int r = 0; r < runs; ++r) {
      ky::test::RunSetup setup;
      setup.dataDir = store;
      // From the third clear the ending asks; going home ends it soonest.
      setup.answers = {"Choice0/Home"};
      setup.difficulty = level;
      setup.evade = evade;
      setup.trace = trace;
      setup.seed = 1000 + static_cast<std::uint64_t>(r);
      const ky::test::RunReport rep = ky::test::PlayRun(setup);
      catches += rep.retries;
      sightings += rep.sightings;
      if (!rep.finished) {
        ++unfinished;
        std::fprintf(stderr, "%s seed %d unfinished: %s; waiting for %s\n", names[level], 1000 + r, rep.where.c_str(),
                     rep.waitingFor.c_str());
        continue;
      }
      times.push_back(rep.clearTime);
      if (rep.clearTime <= bound) ++within;
    }
    std::filesystem::remove_all(store);
    std::sort(times.begin(), times.end());
    const float median = times.empty() ? 0 : times[times.size() / 2];
    std::printf("%-7s %10.0f s %14.2f %16.2f %9.0f%% %12d\n", names[level], median,
                static_cast<float>(catches) / static_cast<float>(runs),
                static_cast<float>(sightings) / static_cast<float>(runs), 100.0f * static_cast<float>(within) / static_cast<float>(runs),
                unfinished);
  }
  return 0;
}
