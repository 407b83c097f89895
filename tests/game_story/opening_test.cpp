/*
 * Plays the game's opening from waking up to the start of free play, and checks what is typed,
 * heard, shown and paused on the way. The opening's counter n holds the step to perform next: Step
 * reads it and either waits for an animation or taps the next control, as a player would. Each
 * test begins with a freshly loaded scene that has run no frame, so steps are taken in order from
 * 0. Other tests cut in with the skip control, a second game start or the game-over black-out.
 */
#include <functional>
#include <string>

#include "game/core/pause_listener.h"
#include "game/core/pause_script.h"
#include "game/story/fade.h"
#include "game/story/game_start_script.h"
#include "game/story/start_text.h"
#include "game/story/text_manager.h"
#include "game/story/zarn_localization_script.h"
#include "platform/anim/animator.h"
#include "platform/text/string_tables.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_text.h"
#include "story_fixture.h"

namespace ky::test {
namespace {

// Stands in for the creature: counts what the pause authority fans out.
class PauseCounter : public PauseListener {
 public:
  int pauses = 0, ends = 0;
  void PauseButton() override { ++pauses; }
  void PauseEnd() override { ++ends; }
};

class OpeningTest : public StoryTest {
 protected:
  void SetUp() override { Begin("ja"); }
  // Start calls this before Load, so the type is known by the time the scene that uses it is
  // built.
  void RegisterTestComponents(ComponentRegistry& r) override { r.Register<PauseCounter>("PauseCounter"); }
  void Begin(const std::string& lang) {
    Start(lang);
    Load("opening");
  }
  StartText& Opening() { return Get<StartText>("Opening"); }
  TextManager& Narration() { return Get<TextManager>("Canvas/Narration"); }
  Animator& CamAnimator() { return Get<Animator>("Body/Camera"); }
  int PauseEnds() { return Get<PauseCounter>("Creature").ends; }
  bool Paused() { return PauseScript::instance->IsPaused(); }
  Transform& Cam() { return Obj("Body/Camera").transform(); }
  Transform& Body() { return Obj("Body").transform(); }

  // Asks before running a frame, so a condition that already holds costs no time. The limit of 600
  // frames is 9.375 s at 1/64 s each; done is asked again for the result, so it must have no side
  // effects.
  bool WaitFor(const std::function<bool()>& done, int limit = 600) {
    for (int i = 0; i < limit && !done(); ++i) Frames(1);
    return done();
  }
  // Performs the next step as the player, the animations and the scene would.
  void Step() {
    StartText& o = Opening();
    const int n = o.n;
    if (n == 0) {
      ASSERT_TRUE(WaitFor([&] { return o.n == 1; })) << "the wake-up animation's GameStart";
    } else if (n == 12) {
      // The black-out's end plays the camera's box animation.
      Fade& f = Get<Fade>("Canvas/BlackOut");
      // The end of the fade starts the box animation in the same frame, so the animator is checked
      // right after the flag drops, before another frame runs.
      ASSERT_TRUE(WaitFor([&] { return !f.fadeIn; }));
      EXPECT_TRUE(CamAnimator().enabled());
      EXPECT_TRUE(CamAnimator().IsInState("GameStart2"));
      ASSERT_TRUE(WaitFor([&] { return o.n == 13; })) << "the box animation's BoxGet";
      EXPECT_FALSE(CamAnimator().enabled()) << "BoxGet disables the camera's animator";
    } else {
      // The next control appears once a line is typed out, so this waits through the typing; the
      // tap then moves n on by one, or from 16 back to 0.
      ASSERT_TRUE(WaitFor([&] { return Obj("Canvas/Next").activeSelf(); }));
      ASSERT_TRUE(EventSystem::Of(scene()).TapObject(Obj("Canvas/Next")));
    }
  }
  void Steps(int count) {
    for (int i = 0; i < count; ++i) Step();
  }
  // The localized line `i` of the opening, as the box shows it.
  std::string Line(int i) { return ZarnLocalizationScript::GetText(Opening().start[i]); }
  bool LineDone() { return Obj("Canvas/Next").activeSelf(); }
};

TEST_F(OpeningTest, EveryLineIsShippedInBothLanguages) {
  const StringTables& tables = *engine().Service<StringTables>();
  ASSERT_EQ(Opening().start.size(), 15u);
  for (const std::string& key : Opening().start) {
    EXPECT_TRUE(tables.Table(Language::Japanese).Find(key)) << key;
    EXPECT_TRUE(tables.Table(Language::English).Find(key)) << key;
  }
  EXPECT_EQ(Opening().start[13], "謎の箱を手に入れた。");
  EXPECT_EQ(Opening().start[14], "拾ったアイテムは、メニューを開いてITEMから確認できます。");
}

TEST_F(OpeningTest, StepTableFromWakingUpToTheEnd) {
  struct Row {
    int n;
    int line;  // typed at this step, -1 for none
    float speed;
    bool skip, box, box2, blackOut, pickup;
  } rows[] = {
      {0, 0, 1, true, false, true, false, false},   {1, 1, 1, true, false, true, false, false},
      {2, 2, 0.5f, true, false, true, false, false}, {3, 3, 1, true, false, true, false, false},
      {4, 4, 1, true, false, true, false, false},   {5, 5, 1, true, false, true, false, false},
      {6, 6, 1, true, false, true, false, false},   {7, 7, 1, true, false, true, false, false},
      {8, 8, 1, true, false, true, false, false},   {9, 9, 1, true, false, true, false, false},
      {10, 10, 1, true, false, true, false, false}, {11, -1, 1, true, false, true, true, false},
      {12, 11, 1, true, true, false, true, false},  {13, 12, 1, true, true, false, true, false},
      {14, 13, 1, true, true, false, true, true},   {15, 14, 1, true, true, false, true, false},
  };
  // The rows are one continuous run, each starting at the n the row before left behind, so they
  // cannot be reordered or run alone.
  for (const Row& r : rows) {
    SCOPED_TRACE("step " + std::to_string(r.n));
    ASSERT_EQ(Opening().n, r.n);
    Audio().ClearLog();
    Step();
    EXPECT_EQ(Opening().n, r.n + 1);
    EXPECT_TRUE(Paused()) << "the opening keeps the world paused";
    EXPECT_FLOAT_EQ(Narration().speed, r.speed);
    EXPECT_EQ(Obj("Canvas/Skip").activeSelf(), r.skip);
    EXPECT_EQ(Obj("Box").activeSelf(), r.box);
    EXPECT_EQ(Obj("Box2").activeSelf(), r.box2);
    EXPECT_EQ(Obj("Canvas/BlackOut").activeSelf(), r.blackOut);
    EXPECT_EQ(Plays("item_pickup").size(), r.pickup ? 1u : 0u);
    if (r.line < 0) {
      EXPECT_FALSE(Obj("Canvas/Frame").activeSelf()) << "nothing is typed at the black-out";
      EXPECT_TRUE(Obj("Canvas/Caption").activeSelf());
      EXPECT_EQ(Get<Text>("Canvas/Caption").text, "しばらく辺りを歩き回った……");
      continue;
    }
    ASSERT_TRUE(WaitFor([&] { return LineDone(); }));
    EXPECT_EQ(Narration().displayText, Line(r.line));
    // The monologue blips; the pickup line and the hint are silent.
    EXPECT_EQ(Plays("type_narrator").empty(), r.line >= 13) << Audio().LogText();
    if (r.n == 0) {
      EXPECT_EQ(Plays("wake_up").size(), 1u) << "the wake-up animation's sound";
      EXPECT_TRUE(Get<GameStartScript>("Body/Camera").started());
    }
  }
  EXPECT_EQ(PauseEnds(), 0);

  // Step 16: the end. The camera's yaw moves to the body.
  const Quat camWorld = Cam().rotation();
  const float yaw = Cam().localEulerAngles().y;
  // A yaw near 0 would let the checks below pass without any turn being moved, so the test needs a
  // real one.
  ASSERT_GT(yaw, 1.0f) << "the wake-up animation turned the camera";
  Step();
  EXPECT_EQ(Opening().n, 0);
  EXPECT_FALSE(Paused());
  EXPECT_EQ(PauseEnds(), 1);
  EXPECT_FALSE(Obj("Canvas/Skip").activeSelf());
  EXPECT_FALSE(Obj("Box").activeSelf());
  // remainder maps the angle into -180 to 180, so 359.9999 counts as -0.0001 instead of failing.
  EXPECT_NEAR(std::remainder(Cam().localEulerAngles().y, 360.0f), 0, 1e-3f);
  EXPECT_NEAR(Cam().localEulerAngles().x, 10, 1e-3f) << "the camera keeps its tilt";
  // The body stood at 20 degrees and takes over the camera's yaw: with a yaw of 30 it would end at
  // 50.
  EXPECT_NEAR(Body().eulerAngles().y, 20 + yaw, 1e-3f);
  // q and -q are the same rotation, so a dot product of 1 or -1 means an unchanged view; abs
  // accepts both.
  EXPECT_NEAR(std::abs(glm::dot(Cam().rotation(), camWorld)), 1, 1e-5f) << "still looking the same way";

  // Later lines are the player's thoughts again: the box blips.
  Audio().ClearLog();
  // The last two lines were silent, so a blip here shows that the end of the opening turned the
  // sound back on.
  Narration().SetText("あいう");
  Seconds(0.5f);
  EXPECT_FALSE(Plays("type_narrator").empty());
}

TEST_F(OpeningTest, WakeUpSoundAndLaterGameStartResumesPlay) {
  Step();
  EXPECT_EQ(Plays("wake_up").size(), 1u);
  auto& gs = Get<GameStartScript>("Body/Camera");
  EXPECT_FALSE(CamAnimator().enabled());
  EXPECT_TRUE(Paused()) << "the first GameStart never resumes play";
  gs.GameStart();  // after a retry
  EXPECT_FALSE(Paused());
  EXPECT_EQ(PauseEnds(), 1);
  EXPECT_EQ(Opening().n, 1) << "no monologue the second time";
}

// The same panel blacks out the game over; outside the opening's wait for
// the box its end plays nothing.
TEST_F(OpeningTest, GameOverBlackOutThenPanel) {
  auto& gs = Get<GameStartScript>("Body/Camera");
  Step();
  // The wake-up has switched the animator off, so finding it on after the fade would mean that the
  // fade's end started it. n is 1 here, not the 12 at which the black-out leads to the box.
  ASSERT_FALSE(CamAnimator().enabled());
  gs.BlackOut();
  EXPECT_TRUE(Obj("Canvas/BlackOut").activeSelf());
  EXPECT_TRUE(Get<Fade>("Canvas/BlackOut").fadeIn);
  Seconds(0.5f);
  EXPECT_FALSE(Get<Fade>("Canvas/BlackOut").fadeIn);
  EXPECT_FALSE(CamAnimator().enabled()) << "no box animation outside the opening's wait";
  EXPECT_EQ(Opening().n, 1);
  gs.GameOver();
  EXPECT_TRUE(Obj("GameOverPanel").activeSelf());
  EXPECT_FALSE(Obj("Canvas/BlackOut").activeSelf());
}

TEST_F(OpeningTest, SkipBranches) {
  struct Case {
    const char* name;
    int stepsBefore;  // steps performed; the skip comes while the last one's line types
    int nAfter;       // once the skip has played out
    int lineAfter;    // the line it leads to, -1 for none
    bool pickup;
    int pauseEnds;
  } cases[] = {
      {"in a monologue line: to the box animation", 5, 13, 11, false, 0},
      {"in the black-out: to the box animation", 12, 13, 11, false, 0},
      {"at line 11: to the pickup", 13, 15, 13, true, 0},
      {"at line 12: to the pickup", 14, 15, 13, true, 0},
      {"at the pickup line: the end, no hint", 15, 0, -1, false, 1},
      {"at the hint: the end", 16, 0, -1, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Begin("ja");
    Steps(c.stepsBefore);
    if (c.stepsBefore != 12) {
      ASSERT_TRUE(Obj("Canvas/Frame").activeSelf()) << "a line is up";
    }
    Frames(2);  // mid-text
    // Sounds of the steps so far must go: the cases with 15 and 16 steps have already played the
    // pickup sound but expect none from the skip.
    Audio().ClearLog();
    ASSERT_TRUE(Obj("Canvas/Skip").activeSelf());
    ASSERT_TRUE(EventSystem::Of(scene()).TapObject(Obj("Canvas/Skip")));
    EXPECT_FALSE(Obj("Canvas/BlackOut").activeSelf());
    EXPECT_NEAR(std::remainder(Cam().localEulerAngles().y, 360.0f), 0, 1e-3f);
    if (c.nAfter == 13) {
      // Cleared at once; the box animation then resumes the opening.
      EXPECT_FALSE(Obj("Canvas/Frame").activeSelf());
      EXPECT_FALSE(Obj("Canvas/Skip").activeSelf());
      EXPECT_EQ(Opening().n, 12);
      Frames(4);
      EXPECT_TRUE(Plays("type_narrator").empty()) << "the skipped line types no further";
      ASSERT_TRUE(WaitFor([&] { return Opening().n == 13; }));
      EXPECT_TRUE(Obj("Box").activeSelf());
      EXPECT_FALSE(Obj("Box2").activeSelf());
      EXPECT_TRUE(Obj("Canvas/Skip").activeSelf());
    }
    // The later cases get here without a frame since the tap, so the skip itself must have set n,
    // the sound and the pause.
    EXPECT_EQ(Opening().n, c.nAfter);
    EXPECT_EQ(Plays("item_pickup").size(), c.pickup ? 1u : 0u);
    EXPECT_EQ(PauseEnds(), c.pauseEnds);
    EXPECT_EQ(Paused(), c.pauseEnds == 0);
    if (c.lineAfter >= 0) {
      ASSERT_TRUE(WaitFor([&] { return LineDone(); }));
      EXPECT_EQ(Narration().displayText, Line(c.lineAfter));
    } else {
      EXPECT_FALSE(Obj("Canvas/Skip").activeSelf());
      EXPECT_FALSE(Obj("Box").activeSelf());
      EXPECT_FALSE(Obj("Box2").activeSelf());
      // Long enough for a late line or a second end of the pause to show up.
      Seconds(3);
      EXPECT_FALSE(Obj("Canvas/Frame").activeSelf()) << "nothing more is typed";
      EXPECT_FALSE(LineDone());
      EXPECT_EQ(PauseEnds(), 1);
    }
  }
}

}  // namespace
}  // namespace ky::test
