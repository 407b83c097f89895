#include <string>
#include <vector>

#include "game/core/pause_script.h"
#include "game/story/text_manager.h"
#include "game/story/text_manager2.h"
#include "platform/prefs/prefs_store.h"
#include "platform/text/string_tables.h"
#include "platform/text/utf8.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"
#include "story_fixture.h"

namespace ky::test {
namespace {

constexpr double kF = 0.0625;  // the fixture boxes' interval (4 frames)

// Stands in for the cassette collection's player.
class CassettePlayer : public Component {
 public:
  std::vector<int> backs;
  void Back(int number) { backs.push_back(number); }
};

// A sequence that types in the narration box: each "next" shows its next
// line, so it sees the box cleared before it speaks again.
class Teller : public Component {
 public:
  std::vector<std::string> seen;  // the box's text when "next" reached us
  TextManager* box = nullptr;
  void Back(int) {}
  void Go() {
    seen.push_back(box->textString);
    box->Claim(*this, "Go");
    box->SetText("あ");
  }
};

class TextBoxTest : public StoryTest {
 protected:
  void RegisterTestComponents(ComponentRegistry& r) override {
    r.Register<CassettePlayer>("CassettePlayer").Op("Back", &CassettePlayer::Back);
    r.Register<Teller>("Teller").Op("Go", &Teller::Go).Op("Back", &Teller::Back);
  }
  TextManager& Narration() { return Get<TextManager>("Canvas/Narration"); }
  TextManager2& Speaker() { return Get<TextManager2>("Canvas/Speaker"); }
  GameObject& Next() { return Obj("Canvas/Next"); }
  // Runs frames until `next` shows (at most `limit` frames); the seconds
  // from `t0` to that frame, or -1.
  double RunUntilShown(GameObject& next, double t0, int limit = 400) {
    for (int i = 0; i < limit && !next.activeSelf(); ++i) Frames(1);
    return next.activeSelf() ? Now() - t0 : -1;
  }
  // The steps (0, 1, ...) at which a blip of `clip` started, given when
  // each step ran.
  std::vector<int> BlipSteps(const std::string& clip, double t0, double firstGap, double interval) {
    std::vector<int> steps;
    for (double t : Plays(clip)) {
      double d = t - t0;
      steps.push_back(d < firstGap / 2 ? 0 : 1 + static_cast<int>((d - firstGap) / interval + 0.5));
    }
    return steps;
  }
};

// Typing in the narration box, on the fixture's interval of 1/16 s (4 frames).
TEST_F(TextBoxTest, TypingStepsBlipsAndTheNextControl) {
  enum Speed { Normal, Slow, SlowResetAfterFirst };
  struct Case {
    const char* name;
    std::string key;
    std::string lang = "ja";
    int soundNumber = 0;
    Speed speed = Normal;
    const char* ukiwaNum = nullptr;
    float f = 0;  // 0: the scene's
    // Expected:
    int steps;
    std::vector<int> blips;  // steps that blip
    double interval;         // between steps
    double firstGap;         // from step 0 to step 1
    std::string shown;
  } cases[] = {
      {"a letter, 。, a letter: four steps", "あ。い", "ja", 0, Normal, nullptr, 0, 4, {0, 3}, kF, kF, "あ。い"},
      {"a line break: two silent steps, then the break blips", "あ\nい", "ja", 0, Normal, nullptr, 0, 5, {0, 3, 4}, kF,
       kF, "あ\nい"},
      {"。 then a break: three silent steps before it", "あ。\nい", "ja", 0, Normal, nullptr, 0, 7, {0, 5, 6}, kF, kF,
       "あ。\nい"},
      {"dots: a pause after each", "...", "ja", 0, Normal, nullptr, 0, 6, {}, kF, kF, "..."},
      {"English: half the interval, even positions blip", "Hi, you.", "en", 0, Normal, nullptr, 0, 9, {0, 4, 6},
       kF / 2, kF / 2, "Hi, you."},
      {"soundNumber -1: silent", "あいう", "ja", -1, Normal, nullptr, 0, 3, {}, kF, kF, "あいう"},
      {"Slow before SetText doubles every interval", "あい", "ja", 0, Slow, nullptr, 0, 2, {0, 1}, 2 * kF, 2 * kF,
       "あい"},
      {"SlowReset after the first step restores the rest", "あいう", "ja", 0, SlowResetAfterFirst, nullptr, 0, 3,
       {0, 1, 2}, kF, 2 * kF, "あいう"},
      {"an interval below a frame: one step per frame", "あいう", "ja", 0, Normal, nullptr, 0.004f, 3, {0, 1, 2}, kExactFrame,
       kExactFrame, "あいう"},
      {"UKIWANUM with ukiwaNum", "はまった。あとUKIWANUMつあつめよう。", "ja", 0, Normal, "3", 0, 17,
       {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14}, kF, kF, "はまった。あと3つあつめよう。"},
      {"UKIWANUM never set: removed", "はまった。あとUKIWANUMつあつめよう。", "ja", 0, Normal, nullptr, 0, 16,
       {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13}, kF, kF, "はまった。あとつあつめよう。"},
      {"an empty localized text: the next control at once", "空の行", "ja", 0, Normal, nullptr, 0, 0, {}, kF, kF, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.lang);
    if (c.key == "空の行") {
      StringTable t;
      t.language = "ja";
      t.entries["空の行"] = "";
      engine().Service<StringTables>()->SetTable(Language::Japanese, t);
    }
    Load("typing");
    Frames(1);
    TextManager& tm = Narration();
    EXPECT_EQ(tm.en, c.lang == "en");
    tm.soundNumber = c.soundNumber;
    if (c.f > 0) tm.f = c.f;
    if (c.ukiwaNum) tm.ukiwaNum = c.ukiwaNum;
    if (c.speed != Normal) tm.Slow();
    Audio().ClearLog();
    const double t0 = Now();
    tm.SetText(c.key);
    if (c.speed == SlowResetAfterFirst) tm.SlowReset();
    EXPECT_TRUE(Obj("Canvas/Frame").activeSelf());
    const double shownAt = RunUntilShown(Next(), t0);
    const double expectedAt = c.steps == 0 ? 0 : c.firstGap + (c.steps - 1) * c.interval;
    EXPECT_NEAR(shownAt, expectedAt, 1e-9) << "the next control shows one interval after the last step";
    EXPECT_EQ(tm.textCharNumber, c.steps);
    EXPECT_EQ(tm.displayText, c.shown);
    EXPECT_EQ(Get<Text>("Canvas/Narration").text, c.shown);
    EXPECT_EQ(BlipSteps("type_narrator", t0, c.firstGap, c.interval), c.blips);
    std::size_t starts = 0;
    for (const auto& e : Audio().log()) starts += e.kind == AudioLogEntry::Kind::Start;
    EXPECT_EQ(starts, c.blips.size()) << "no other sound: " << Audio().LogText();
    EXPECT_FALSE(tm.IsCallPending("WriteText")) << "nothing is scheduled once complete";
  }
}

// The box is sized to the finished text before typing starts, in invisible
// colour, and typed in opaque white.
TEST_F(TextBoxTest, BoxIsSizedBeforeTypingAndPausesTheGame) {
  Play("typing");
  Frames(1);
  PauseScript::instance->PauseEnd();
  auto& rect = Get<RectTransform>("Canvas/Narration");
  const Vec2 before = rect.sizeDelta;
  Narration().SetText("長めの一行を入れておく。");
  EXPECT_TRUE(PauseScript::instance->IsPaused());
  const Vec2 sized = rect.sizeDelta;
  EXPECT_GT(sized.x, before.x) << "sized to the whole line at once";
  EXPECT_EQ(Get<Text>("Canvas/Narration").color, (Color{1, 1, 1, 1}));
  EXPECT_FALSE(Get<TextSizeFitter>("Canvas/Narration").enabled());
  Seconds(0.5f);
  EXPECT_EQ(rect.sizeDelta, sized) << "the box does not grow while typing";
}

// A skip clears the box in mid-text; a new text started before the old
// step falls due must be typed once, on one chain of steps.
TEST_F(TextBoxTest, SkipThenNewTextTypesItExactlyOnce) {
  Play("typing");
  Frames(1);
  TextManager& tm = Narration();
  tm.SetText("あいうえおかきくけこ");
  Seconds(2 * kF);  // three letters out, the fourth step pending
  tm.BackText();
  EXPECT_FALSE(Obj("Canvas/Frame").activeSelf());
  EXPECT_TRUE(PauseScript::instance->IsPaused()) << "a clear does not end the pause";
  EXPECT_FALSE(tm.IsCallPending("WriteText"));
  Audio().ClearLog();
  const double t0 = Now();
  tm.SetText("さしす");
  std::vector<std::string> seen{tm.displayText};
  for (int i = 0; i < 40; ++i) {
    Frames(1);
    if (seen.empty() || seen.back() != tm.displayText) seen.push_back(tm.displayText);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"さ", "さし", "さしす"}));
  EXPECT_EQ(tm.textCharNumber, 3);
  EXPECT_EQ(Plays("type_narrator").size(), 3u);
  EXPECT_TRUE(Next().activeSelf());
  EXPECT_NEAR(Plays("type_narrator").back() - t0, 2 * kF, 1e-9);
}

// A box given a new text without a clear keeps its write position (the
// owner is meant to clear it first); a shorter text must not be read past
// its end: the box is complete at once.
TEST_F(TextBoxTest, UnclearedBoxWithAShorterTextIsCompleteAtOnce) {
  Play("typing");
  Frames(1);
  TextManager& tm = Narration();
  tm.SetText("あいうえ");
  Seconds(4 * kF);
  ASSERT_EQ(tm.textCharNumber, 4);
  Next().SetActive(false);
  Audio().ClearLog();
  tm.SetText("か");
  EXPECT_TRUE(Next().activeSelf());
  EXPECT_EQ(tm.displayText, "あいうえ");
  EXPECT_TRUE(Plays("type_narrator").empty());
  EXPECT_FALSE(tm.IsCallPending("WriteText"));
}

// The back button, pressed as a finger would, clears the box.
TEST_F(TextBoxTest, NextControlClearsTheBox) {
  Play("typing");
  Frames(1);
  Narration().SetText("あ");
  Seconds(kF);
  ASSERT_TRUE(Next().activeSelf());
  ASSERT_TRUE(EventSystem::Of(scene()).TapObject(Next()));
  EXPECT_FALSE(Next().activeSelf());
  EXPECT_FALSE(Obj("Canvas/Frame").activeSelf());
  EXPECT_EQ(Narration().textString, "");
  EXPECT_EQ(Get<Text>("Canvas/Narration").text, "");
  // Reused after the clear: typed from its start.
  Narration().SetText("いう");
  EXPECT_EQ(Narration().displayText, "い");
}

// One "next" control serves every sequence: it answers to the one that
// claimed the box last, after clearing it.
TEST_F(TextBoxTest, NextControlAnswersToTheOwnerOfTheBox) {
  Play("typing");
  Frames(1);
  GameObject& a = scene().CreateObject("A");
  GameObject& b = scene().CreateObject("B");
  Teller& first = *a.AddComponent<Teller>();
  Teller& second = *b.AddComponent<Teller>();
  first.box = second.box = &Narration();
  first.Go();
  Seconds(kF);
  ASSERT_TRUE(EventSystem::Of(scene()).TapObject(Next()));
  EXPECT_EQ(first.seen, (std::vector<std::string>{"", ""})) << "the box is cleared before the owner goes on";
  second.Go();  // a second sequence takes the box over
  Seconds(kF);
  ASSERT_TRUE(EventSystem::Of(scene()).TapObject(Next()));
  EXPECT_EQ(first.seen.size(), 2u);
  EXPECT_EQ(second.seen.size(), 2u);

  Narration().Claim(first, "Back");  // needs an argument: refused, loudly
  EXPECT_TRUE(log.Contains("TextManager.Claim: Teller has no operation 'Back' without argument"));
  Seconds(kF);
  ASSERT_TRUE(EventSystem::Of(scene()).TapObject(Next()));
  EXPECT_EQ(second.seen.size(), 3u) << "a refused claim leaves the owner as it was";
}

// The speaker box's marker "¥" raises eventStart where typing reaches it.
TEST_F(TextBoxTest, SpeakerEventMarker) {
  struct Case {
    const char* name;
    std::string text;
    int events;
    std::string shownAtEvent;
    int steps;
    int blips;
    std::string shown;
  } cases[] = {
      {"a marker mid-line: no step, no sound of its own", "あい¥うえ", 1, "あい", 4, 4, "あいうえ"},
      {"two markers: the second is a silent, invisible step", "あ¥¥い", 1, "あ", 3, 2, "あい"},
      {"no marker", "あい", 0, "", 2, 2, "あい"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Play("typing");
    Frames(1);
    TextManager2& sp = Speaker();
    int events = 0;
    std::string atEvent;
    double eventTime = -1;
    sp.eventStart.AddListener([&] {
      ++events;
      atEvent = sp.displayText;
      eventTime = Now();
    });
    Audio().ClearLog();
    const double t0 = Now();
    sp.SetText(c.text);
    const double shownAt = RunUntilShown(Obj("Canvas/Next2"), t0);
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(atEvent, c.shownAtEvent);
    if (c.events) {
      EXPECT_NEAR(eventTime - t0, Utf8Length(c.shownAtEvent) * kF, 1e-9) << "raised at the step that reaches it";
    }
    EXPECT_EQ(sp.displayText, c.shown);
    EXPECT_EQ(sp.textCharNumber, c.steps);
    EXPECT_NEAR(shownAt, c.steps * kF, 1e-9);
    EXPECT_EQ(Plays("type_voice_1").size(), static_cast<std::size_t>(c.blips)) << Audio().LogText();
  }
}

TEST_F(TextBoxTest, SpeakerRedSlowAndList) {
  Play("typing");
  Frames(1);
  TextManager2& sp = Speaker();
  auto& text = Get<Text>("Canvas/Speaker");
  EXPECT_EQ(text.alignment, TextAlignment::UpperLeft) << "set on first activation";
  EXPECT_EQ(Get<Text>("Canvas/Name").text, "謎の声");
  const Color nameColor = Get<Text>("Canvas/Name").color;

  sp.Red();
  EXPECT_EQ(text.color, (Color{1, 0, 0, 1}));
  sp.SetText("あい");
  EXPECT_EQ(text.color, (Color{1, 0, 0, 1})) << "later lines are typed in red";
  EXPECT_EQ(Get<Text>("Canvas/Name").color, nameColor);
  EXPECT_TRUE(sp.IsCallPending("WriteText"));
  sp.BackText();
  EXPECT_FALSE(sp.IsCallPending("WriteText")) << "a clear cancels the pending step";

  sp.Slow();
  sp.Slow();
  EXPECT_FLOAT_EQ(sp.f, 4 * kF);
  const double t0 = Now();
  sp.SetText("あい");
  EXPECT_NEAR(RunUntilShown(Obj("Canvas/Next2"), t0), 2 * 4 * kF, 1e-9);
  sp.BackText();

  // The list: two lines, then a call past the end wraps without showing.
  sp.TextButton();
  EXPECT_EQ(sp.n, 1);
  EXPECT_EQ(sp.displayText, "一");
  sp.BackText();
  sp.TextButton();
  sp.BackText();
  EXPECT_EQ(sp.n, 2);
  sp.TextButton();
  EXPECT_EQ(sp.n, 0);
  EXPECT_FALSE(Obj("Canvas/Frame2").activeSelf());
  sp.TextButton();
  EXPECT_EQ(sp.n, 1);
  EXPECT_EQ(sp.displayText, "一");
}

TEST_F(TextBoxTest, SpeakerInEnglish) {
  Play("typing", "en");
  Frames(1);
  TextManager2& sp = Speaker();
  EXPECT_TRUE(sp.en);
  EXPECT_FLOAT_EQ(sp.f, kF / 2);
  EXPECT_EQ(Get<Text>("Canvas/Name").text, "Mysterious Voice");
  Audio().ClearLog();
  const double t0 = Now();
  sp.SetText("Come");
  EXPECT_NEAR(RunUntilShown(Obj("Canvas/Next2"), t0), 4 * kF / 2, 1e-9);
  const auto blips = Plays("type_voice_1");
  ASSERT_EQ(blips.size(), 2u) << "C and m, at positions 0 and 2";
  EXPECT_NEAR(blips[1] - t0, 2 * kF / 2, 1e-9);
}

TEST_F(TextBoxTest, NarrationListAndEndingNames) {
  Play("typing");
  Frames(1);
  TextManager& tm = Narration();
  tm.TextButton();
  EXPECT_TRUE(Obj("Canvas/Skip").activeSelf());
  EXPECT_EQ(tm.displayText, "一");
  tm.BackText();
  tm.TextButton();
  tm.BackText();
  EXPECT_EQ(tm.n, 2);
  tm.TextButton();  // past the end: the ending's name follows 3 s later
  EXPECT_EQ(tm.n, 0);
  EXPECT_FALSE(Obj("Canvas/Skip").activeSelf());
  EXPECT_FALSE(Obj("Canvas/Frame").activeSelf());
  Seconds(3 - kExactFrame);
  EXPECT_FALSE(Obj("End0").activeSelf());
  Frames(1);
  EXPECT_TRUE(Obj("End0").activeSelf());
  EXPECT_TRUE(Obj("ClearTime").activeSelf());

  struct Case {
    void (TextManager::*skip)();
    const char* shown;
    int end;  // the stored "end", -1 when left alone
  } cases[] = {{&TextManager::End1Skip, "End0", 1}, {&TextManager::End2Skip, "End1", 2}, {&TextManager::End3Skip, "End0", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Play("typing");
    Frames(1);
    PrefsStore& p = app->prefs();
    p.SetInt("end", 7);
    Narration().SetText("あいうえお");
    (Narration().*c.skip)();
    EXPECT_FALSE(Obj("Canvas/Frame").activeSelf());
    EXPECT_EQ(p.GetInt("end", 0), c.end < 0 ? 7 : c.end);
    Seconds(3);
    EXPECT_TRUE(Obj(c.shown).activeSelf());
    EXPECT_TRUE(Obj("ClearTime").activeSelf());
    EXPECT_FALSE(Obj("Canvas/Next").activeSelf()) << "the skipped text's step was cancelled";
  }
}

TEST_F(TextBoxTest, SpeakerCollectionAndTrueEndFlows) {
  Play("typing");
  Frames(1);
  TextManager2& sp = Speaker();
  // The cassette flow: two lines, then the box closes and hands back.
  sp.Collection();
  EXPECT_EQ(sp.displayText, "一");
  sp.BackText();
  sp.Collection();
  sp.BackText();
  sp.Collection();
  EXPECT_EQ(sp.n, 0);
  EXPECT_EQ(Get<CassettePlayer>("Cassettes").backs, std::vector<int>{4});

  // The true-end flow over the same two lines.
  Audio().ClearLog();
  sp.True();  // the next to last line: slower, the scene's objects go
  EXPECT_FLOAT_EQ(sp.f, static_cast<float>(kF) + 0.1f);
  EXPECT_FALSE(Obj("G0").activeSelf());
  EXPECT_FALSE(Obj("G1").activeSelf());
  sp.BackText();
  sp.True();  // the last line: red, with the game-over sound and image
  EXPECT_EQ(Get<Text>("Canvas/Speaker").color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(Plays("game_over").size(), 1u);
  EXPECT_TRUE(Obj("GameOverImage").activeSelf());
  sp.BackText();
  sp.True();  // past the end: the title 3 s later
  EXPECT_FALSE(Obj("Canvas/Skip2").activeSelf());
  EXPECT_EQ(sp.n, 0);
  Seconds(3);
  EXPECT_TRUE(Obj("TrueEnd").activeSelf());
  EXPECT_TRUE(Obj("ClearTime").activeSelf());
}

}  // namespace
}  // namespace ky::test
