// Runs won from the exit door: each of the five endings with the stored
// progress that selects it, its choices answered by taps, to its title.
#include <regex>

#include "ending_fixture.h"
#include "game/interaction/door.h"
#include "game/story/text_message.h"
#include "platform/physics/rigidbody.h"

namespace ky::test {
namespace {

struct EndingCase {
  const char* name;
  int clear, difficulty, trueEnd;  // stored before the clear
  std::deque<std::string> answers;
  int title;                       // which ending's title comes up
};

void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class EndingRuns : public EndingRunTest, public testing::WithParamInterface<EndingCase> {};

TEST_P(EndingRuns, FromTheExitDoorToTheTitle) {
  const EndingCase& r = GetParam();
  prefs().SetInt("Clear", r.clear);
  prefs().SetInt("difficulty", r.difficulty);
  prefs().SetInt(kEndingTitles[3], r.trueEnd);
  StandAtExit(true);
  Seconds(1.5f);  // a run of a second and a half
  ASSERT_TRUE(UseHand());
  EXPECT_TRUE(Paused());
  EXPECT_EQ(prefs().GetInt("Clear", 0), r.clear + 1);

  ASSERT_TRUE(PlayEnding(r.answers)) << "no title for " << r.name;
  Seconds(0.5f);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ShownIn("Title" + std::to_string(i)), i == r.title) << r.name << " title " << i;
  const std::string time = Get<ky::Text>(Path("ClearTime/Time")).text;
  EXPECT_TRUE(std::regex_match(time, std::regex("[0-9]+:[0-5][0-9]"))) << time;
  EXPECT_EQ(prefs().GetInt("ClearTime", 0), static_cast<int>(player->clearTime));
  EXPECT_GE(prefs().GetInt("ClearTime", 0), 1);
  for (int i = 0; i < 5; ++i) {
    const int expected = i == r.title ? 1 : (i == 3 ? r.trueEnd : 0);
    EXPECT_EQ(prefs().GetInt(kEndingTitles[i], 0), expected) << r.name << ": " << kEndingTitles[i];
  }
  EXPECT_TRUE(Paused()) << "an ending never gives the world back";
  // The way back to the title screen comes up with the clear time.
  EXPECT_TRUE(Shown(Path("ClearTime/Leave")));
}

INSTANTIATE_TEST_SUITE_P(
    All, EndingRuns,
    testing::Values(EndingCase{"End1", 0, 1, 0, {}, 0}, EndingCase{"End2", 1, 1, 0, {}, 1},
                    EndingCase{"End2GoingHome", 2, 1, 0, {"Choice0/Home"}, 1},
                    EndingCase{"End3", 2, 0, 0, {"Choice0/Back", "Choice1/LookAway"}, 2},
                    EndingCase{"TrueEnd", 6, 2, 0, {"Choice0/Back", "Choice1/Open"}, 3},
                    EndingCase{"HappyEnd", 3, 2, 1, {"Choice0/Back", "Choice1/Open", "Choice2/Refuse", "Choice2/Refuse", "Break"},
                        4}),
    [](const testing::TestParamInfo<EndingCase>& i) { return std::string(i.param.name); });

TEST_F(EndingRunTest, WithoutTheKeyTheDoorOnlySaysSo) {
  StandAtExit(false);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(UseHand());
    Frames(2);
    EXPECT_TRUE(Shown("Story/Toast/Box"));
    EXPECT_EQ(Get<ky::Text>("Story/Toast/Box/Label").text, "鍵がないと開かない。");
    Seconds(2);
  }
  EXPECT_FALSE(Paused());
  EXPECT_FALSE(gameClear().cleared());
  EXPECT_EQ(prefs().GetInt("Clear", 0), 0);
  EXPECT_EQ(prefs().GetInt("end", -1), -1);
  EXPECT_EQ(prefs().GetInt("ClearTime", -1), -1);
}

TEST_F(EndingRunTest, TheClearCountsOncePerRun) {
  StandAtExit(true);
  gameClear().InteractDoor();
  gameClear().InteractDoor();  // a second use while the exit plays
  Seconds(1);
  gameClear().Interact();
  EXPECT_EQ(prefs().GetInt("Clear", 0), 1);
  EXPECT_EQ(prefs().GetInt("end", -1), 0);
}

TEST_F(EndingRunTest, TheWalkOutOpensBothLeavesAndHandsTheScreenToTheEndingCamera) {
  StandAtExit(true);
  ASSERT_TRUE(UseHand());
  ASSERT_TRUE(RunUntil([&] { return Shown("Ending/Stage/Camera"); }, 20));
  EXPECT_TRUE(Get<DoubleDoor>("Level/ExitDoor/LeafL").isOpen);
  EXPECT_TRUE(Get<DoubleDoor>("Level/ExitDoor/LeafR").isOpen);
  EXPECT_FALSE(Shown("Player/Camera"));
  EXPECT_TRUE(Shown(Path("Night")));
  EXPECT_TRUE(Shown("Ending/Music"));
  // The player stood at the exit and the camera walked out through it.
  EXPECT_LT(Find("Player")->transform().position().z, -4.5f);
  EXPECT_LT(Find("Player/Camera")->transform().position().z, -6.5f);
  ASSERT_TRUE(RunUntil([&] { return ShownIn("Narration/Next"); }, 20)) << "the ending never began";
}

TEST_F(EndingRunTest, SkipGoesStraightToTheTitleOnce) {
  StandAtExit(true);
  ASSERT_TRUE(UseHand());
  ASSERT_TRUE(RunUntil([&] { return ShownIn("Skip") && ShownIn("Narration/Frame"); }, 30));
  ASSERT_TRUE(Tap(Path("Skip")));
  EXPECT_FALSE(ShownIn("Skip")) << "the skip control goes once used";
  EXPECT_FALSE(ShownIn("Narration/Frame"));
  auto* titleFade = Find(Path("BlackOut"))->GetComponent<Animator>();
  Seconds(1);
  const float before = titleFade->normalizedTime();
  endText().Skip();  // a second press (bound to the same control) restarts nothing
  Frames(1);
  EXPECT_GE(titleFade->normalizedTime(), before);
  Seconds(2);
  EXPECT_TRUE(ShownIn("Title0"));
  EXPECT_TRUE(ShownIn("ClearTime"));
  EXPECT_EQ(prefs().GetInt(kEndingTitles[0], 0), 1);
  // The route is over: the box's back control or a late Text() adds nothing.
  endText().Text();
  EXPECT_FALSE(ShownIn("Narration/Frame"));
}

}  // namespace
}  // namespace ky::test
