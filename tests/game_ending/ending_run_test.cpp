// Runs won from the exit door: each of the five endings with the stored
// progress that selects it, its choices answered by taps, to its title.
#include <cmath>
#include <regex>

#include "ending_fixture.h"
#include "game/interaction/door.h"
#include "game/story/text_message.h"
#include "platform/input/virtual_input.h"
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

// The same road on a keyboard: Enter turns each line, the walking keys move
// the highlight across a choice's answers, Enter takes one, and Enter at the
// clear time leaves for the title.
TEST_F(EndingRunTest, AnEndingIsPlayedByKeysAlone) {
  VirtualInput& keys = *engine.Service<VirtualInput>();
  auto hold = [&](VirtualInput::Button b, bool held) {
    keys.BeginFrame();
    keys.SetButton(b, held);
    Frames(1);
  };
  auto tap = [&](VirtualInput::Button b) {
    hold(b, true);
    hold(b, false);
  };
  auto stick = [&](Vec2 s) {
    keys.BeginFrame();
    keys.SetKeyStick(s);
    Frames(1);
  };
  prefs().SetInt("Clear", 2);
  prefs().SetInt("difficulty", 0);
  StandAtExit(true);
  ASSERT_TRUE(UseHand());
  bool turned = false;  // Choice0: right to "振り返る"
  ASSERT_TRUE(RunUntil(
      [&] {
        if (ShownIn("ClearTime/Leave")) return true;
        if (ShownIn("Choice0") && !turned) {
          stick({1, 0});
          stick({0, 0});
          turned = true;
        }
        tap(VirtualInput::kConfirm);
        return false;
      },
      400))
      << "the ending never reached its title by keys";
  EXPECT_TRUE(ShownIn("Title2")) << "END3: back, then look away";
  tap(VirtualInput::kConfirm);
  Frames(2);
  EXPECT_EQ(engine.scene()->name(), "TitleScene");
}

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

namespace ky::test {
namespace {

float YawError(float yaw, float want) {
  float e = std::fmod(want - yaw + 540.0f, 360.0f) - 180.0f;
  return e;
}

// A whole first run as a player makes it: the opening read line by line,
// a walk to the exit on the stick, a turn by a drag, the hand control at
// the door, the ending read to its title. (The key is given here: the rings
// and the box that yield it are not placed in this scene yet.)
TEST_F(EndingRunTest, AWholeFirstRunFromTheOpeningToEnd1) {
  ASSERT_TRUE(PlayOpening(false)) << "the opening never handed over control";
  if (!ItemManager::instance) engine.scene()->CreateObject("Inventory").AddComponent<ItemManager>();
  ItemManager::instance->key = true;

  const Vec3 target{0, 0, -4.7f};
  const Vec2 stick{330, 300};
  events().PointerDown(0, stick);
  ASSERT_TRUE(RunUntil(
      [&] {
        const Vec3 p = player->transform().position();
        Vec3 d{target.x - p.x, 0, target.z - p.z};
        const float len = glm::length(d);
        if (len < 0.25f) return true;
        d /= len;
        const float v = glm::dot(d, player->transform().forward()), h = glm::dot(d, player->transform().right());
        events().PointerMove(0, stick + Vec2{h, v} * 110.0f);
        return false;
      },
      30))
      << "the stick never brought the player to the exit";
  events().PointerUp(0, stick);

  // Turn to face the doors (yaw 180) with drags on the look area.
  Vec2 look{1200, 800};
  events().PointerDown(1, look);
  float dir = 1;
  float last = std::abs(YawError(player->transform().eulerAngles().y, 180));
  for (int i = 0; i < 600 && last > 2; ++i) {
    look.x += dir * std::min(6.0f, last);
    if (look.x > 1850 || look.x < 1000) {  // out of room: lift the finger and start again
      events().PointerUp(1, look);
      look = {1400, 800};
      events().PointerDown(1, look);
    }
    events().PointerMove(1, look);
    Frames(1);
    const float e = std::abs(YawError(player->transform().eulerAngles().y, 180));
    if (e > last + 0.01f) dir = -dir;
    last = e;
  }
  events().PointerUp(1, look);
  ASSERT_LE(last, 3) << "never faced the exit";
  Frames(2);
  EXPECT_TRUE(Shown("Hud/GameUI/Aim/Prompt")) << "the exit is in reach and offers itself";

  ASSERT_TRUE(UseHand());
  ASSERT_TRUE(PlayEnding({}));
  Seconds(0.5f);
  EXPECT_TRUE(ShownIn("Title0"));
  EXPECT_EQ(prefs().GetInt("Clear", 0), 1);
  EXPECT_EQ(prefs().GetInt("end", -1), 0);
  EXPECT_EQ(prefs().GetInt(kEndingTitles[0], 0), 1);
  EXPECT_GE(prefs().GetInt("ClearTime", 0), 1);
}

}  // namespace
}  // namespace ky::test
