// Whole runs by the player bot, from the title screen to an ending's title, one
// after another in one data folder as a player's progress grows: each of the
// five endings, and between them a run on each difficulty.
#include <gtest/gtest.h>

#include <deque>
#include <regex>
#include <string>

#include "bot/player_bot.h"
#include "game/ending/end_text.h"
#include "testutil/temp_dir.h"

namespace ky::test {
namespace {

struct BotRun {
  const char* name;
  int difficulty;  // picked on the title screen
  std::deque<std::string> answers;
  int title;       // the ending whose title the run ends on
  bool readOpening;
};

TEST(BotRuns, EveryEndingOneRunAfterAnotherOnEveryDifficulty) {
  const BotRun runs[] = {
      {"END1 on normal, the opening read", 1, {}, 0, true},
      {"END2 on easy", 0, {}, 1, false},
      {"END3 on normal", 1, {"Choice0/Back", "Choice1/LookAway"}, 2, false},
      {"TRUE END on hard", 2, {"Choice0/Back", "Choice1/Open"}, 3, false},
      {"HAPPY END on hard", 2, {"Choice0/Back", "Choice1/Open", "Choice2/Refuse", "Choice2/Refuse", "Break"}, 4, false},
  };
  TempDir data;
  int retries = 0, seenTitles[5] = {};
  std::uint64_t seed = 11;
  for (const BotRun& r : runs) {
    RunSetup setup;
    setup.dataDir = data.path();
    setup.difficulty = r.difficulty;
    setup.answers = r.answers;
    setup.readOpening = r.readOpening;
    setup.seed = seed++;
    StoredProgress stored;
    const RunReport rep = PlayRun(setup, &stored);
    ASSERT_TRUE(rep.finished) << r.name << ": no title after " << rep.simSeconds << " s; " << rep.where
                              << "; waiting for " << rep.waitingFor << ". Its pictures: kurayami_bot_play --seed "
                              << setup.seed << " --difficulty " << r.difficulty
                              << " --record DIR (with the earlier runs' data folder for the same stored progress)";
    EXPECT_EQ(stored.difficulty, r.difficulty) << r.name << ": the level picked on the title screen";
    EXPECT_EQ(rep.title, r.title) << r.name;
    EXPECT_GT(rep.clearTime, 10) << r.name << ": a run takes a while";
    EXPECT_LE(rep.clearTime, rep.simSeconds + 1) << r.name << ": the clear time counts no more than was played";
    retries += rep.retries;
    EXPECT_EQ(stored.retries, retries) << r.name << ": every retry is stored";
    EXPECT_EQ(stored.clears, &r - runs + 1) << r.name;
    EXPECT_GT(stored.clearTime, 0) << r.name << ": the best time is stored";
    EXPECT_LE(stored.clearTime, static_cast<int>(rep.clearTime)) << r.name;
    seenTitles[r.title] = 1;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(stored.titles[i] > 0, seenTitles[i] > 0) << r.name << ": " << kEndingTitles[i];
    std::printf("%-36s title %d, clear %.0f s, %d retries, %d sightings, %.0f s played\n", r.name, rep.title,
                rep.clearTime, rep.retries, rep.sightings, rep.simSeconds);
  }
}

}  // namespace
}  // namespace ky::test

namespace ky::test {
namespace {

// A run out of time says where the bot was and what it was waiting for.
TEST(BotRuns, ARunOutOfTimeSaysWhereItStuck) {
  RunSetup setup;
  setup.maxSeconds = 30;
  const RunReport rep = PlayRun(setup);
  EXPECT_FALSE(rep.finished);
  EXPECT_EQ(rep.title, -1);
  EXPECT_NEAR(rep.simSeconds, 30, 0.1);
  EXPECT_NE(rep.where.find("player at ("), std::string::npos) << rep.where;
  EXPECT_NE(rep.where.find("creature at ("), std::string::npos) << rep.where;
  // Half a minute in, it is walking, reaching or reading a message.
  EXPECT_TRUE(std::regex_match(rep.waitingFor, std::regex("the (walk to|hand on|pause to end|next line).*"))) << rep.waitingFor;
}

}  // namespace
}  // namespace ky::test

#include "bot/human_bot.h"

namespace ky::test {
namespace {

// A few short runs of the bot that plays like a person, one on each level,
// to keep it working: it gets through the title and the opening to play,
// finds rings without a map, gives the creature's first hunt its grace,
// and the same seed plays the same run again. (How well it does is the
// difficulty report's business, not a test's.)
TEST(HumanBotRuns, ShortSeededRunsPlayAndTellHowTheyWent) {
  int rings = 0;
  for (int level = 0; level < 3; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    HumanSetup s;
    s.difficulty = level;
    s.seed = 40 + static_cast<std::uint64_t>(level);
    s.maxSeconds = 4 * 60;
    const HumanReport rep = PlayHumanRun(s);
    EXPECT_GT(rep.playSeconds, 150) << "in play within the first minute and a half: " << rep.where;
    EXPECT_EQ(rep.catchPlaces.size(), static_cast<std::size_t>(rep.catches));
    EXPECT_EQ(rep.warnings.size(), static_cast<std::size_t>(rep.catches));
    if (rep.catches > 0) {
      EXPECT_GE(rep.firstCatch, 60) << "no catch in the first minute of play";
    }
    rings += rep.rings;
    if (level == 1) {
      const HumanReport again = PlayHumanRun(s);
      EXPECT_EQ(again.catches, rep.catches);
      EXPECT_EQ(again.rings, rep.rings);
      EXPECT_FLOAT_EQ(again.playSeconds, rep.playSeconds);
      EXPECT_FLOAT_EQ(again.darkSeconds, rep.darkSeconds);
    }
    std::printf("level %d: %.0f s of play, %d rings, %d catches (first after %.0f s), %.0f s in the dark\n", level,
                rep.playSeconds, rep.rings, rep.catches, rep.firstCatch, rep.darkSeconds);
  }
  EXPECT_GT(rings, 0) << "four minutes a level, and not one ring found";
}

}  // namespace
}  // namespace ky::test
