// The title scene played headless as a player would, by taps at the
// controls' places on a 1920 x 1080 screen: choose a level, start, and play
// on into the game scene until the player has control.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/core/pause_script.h"
#include "game/title/button_manager.h"
#include "game/title/key_focus.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/input/virtual_input.h"
#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"
#include "testutil/game_test.h"

namespace ky::test {
namespace {

class TitleFlow : public HeadlessGameTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine.LoadScene("TitleScene").ok());
    Frames(1);
  }
  bool Shown(const std::string& path) {
    GameObject* o = engine.scene()->Find(path);
    return o && o->activeInHierarchy();
  }
  void Tap(Vec2 at) {
    events().PointerDown(0, at);
    Frames(1);
    events().PointerUp(0, at);
    Frames(1);
  }
  bool RunUntil(const std::function<bool()>& done, float maxSeconds) {
    for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
      if (done()) return true;
      if (!engine.Frame(1.0f / 60).ok()) return false;
    }
    return done();
  }
  bool Paused() const { return PauseScript::instance.Get() && PauseScript::instance->pause; }
  // Screen points of the title's controls.
  static constexpr Vec2 kStart{960, 490}, kEasy{480, 580}, kHard{1440, 580}, kBegin{960, 240};
};

TEST_F(TitleFlow, PickALevelStartAndPlayOnIntoTheGame) {
  prefs().SetFloat("music", 0.5f);
  Tap(kStart);
  ASSERT_TRUE(Shown("UI/Difficulty")) << "the start control opens the levels";
  EXPECT_FALSE(Shown("UI/Main"));
  Tap(kHard);
  EXPECT_EQ(prefs().GetInt("difficulty", 1), 1) << "the hard level is locked before the first clear";
  Tap(kEasy);
  EXPECT_EQ(prefs().GetInt("difficulty", 1), 0);
  EXPECT_TRUE(Get<ButtonManager>("UI/Difficulty/Level0").selected());
  EXPECT_FALSE(Get<ButtonManager>("UI/Difficulty/Level1").selected());

  auto& music = Get<AudioSource>("Music/Title");
  const float level = music.volume;
  Tap(kBegin);
  ASSERT_TRUE(Shown("UI/BlackOut"));
  Frames(30);
  EXPECT_LT(music.volume, level) << "the music fades with the screen";
  ASSERT_TRUE(RunUntil([&] { return engine.scene()->name() == "MainScene"; }, 3)) << "the run never started";

  Frames(2);
  ASSERT_TRUE(RunUntil(
      [&] {
        if (!Paused()) return true;
        for (const char* path : {"Story/Skip", "Story/Next"})
          if (Shown(path)) {
            Get<Button>(path).Press();
            break;
          }
        return false;
      },
      240))
      << "the opening never handed over control";
  EXPECT_TRUE(Shown("Hud/GameUI"));
}

TEST_F(TitleFlow, AfterTheFirstClearTheHardLevelOpensAndCanBeChosen) {
  prefs().SetInt("Clear", 1);
  ASSERT_TRUE(engine.LoadScene("TitleScene").ok());
  Frames(1);
  EXPECT_TRUE(Shown("UI/Main/Start/New"));
  Tap(kStart);
  EXPECT_TRUE(Shown("UI/Difficulty/Level2/New"));
  ASSERT_TRUE(RunUntil([&] { return !Shown("UI/Difficulty/HardGate/Lock"); }, 3)) << "the lock never opened";
  Tap(kHard);
  EXPECT_EQ(prefs().GetInt("difficulty", 1), 2);
}

// The same road by keys alone: arrows move the highlight, Space presses,
// Esc goes back; the locked level and covered buttons are passed over.
TEST_F(TitleFlow, EveryStepOfTheRoadWorksByKeys) {
  Key(VirtualInput::kHand);  // the highlight starts on the start control
  ASSERT_TRUE(Shown("UI/Difficulty"));
  Key(VirtualInput::kPause);
  ASSERT_TRUE(Shown("UI/Main")) << "Esc goes back";
  Key(VirtualInput::kHand);
  ASSERT_TRUE(Shown("UI/Difficulty"));
  Frames(1);
  Key(VirtualInput::kHand);  // the first level
  EXPECT_EQ(prefs().GetInt("difficulty", 1), 0);
  EXPECT_TRUE(Get<ButtonManager>("UI/Difficulty/Level0").selected()) << "keys give the selected look too";
  Arrow({1, 0});
  Arrow({1, 0});  // past the locked hard level to the start
  Key(VirtualInput::kHand);
  EXPECT_EQ(prefs().GetInt("difficulty", 1), 0);
  ASSERT_TRUE(Shown("UI/BlackOut"));
  ASSERT_TRUE(RunUntil([&] { return engine.scene()->name() == "MainScene"; }, 3)) << "the run never started";
}

TEST_F(TitleFlow, TheEndingGalleryOpensFromTheTitleOnceAnEndingIsSeen) {
  prefs().SetInt("Clear", 1);
  ASSERT_TRUE(engine.LoadScene("TitleScene").ok());
  Frames(1);
  ASSERT_TRUE(Shown("UI/Main/Ending"));
  Tap(events().ScreenPointOf(*engine.scene()->Find("UI/Main/Ending")->GetComponent<RectTransform>()));
  ASSERT_TRUE(RunUntil([&] { return engine.scene()->name() == "Ending"; }, 1)) << "the gallery never opened";
}

TEST_F(TitleFlow, TheSettingsSlidersAndLanguageWorkByKeys) {
  for (int i = 0; i < 3; ++i) Arrow({1, 0});  // start, achievements, collection, settings
  Key(VirtualInput::kHand);
  ASSERT_TRUE(Shown("UI/Settings"));
  Frames(1);
  Arrow({1, 0});  // the music slider takes a step
  EXPECT_NEAR(prefs().GetFloat("music", 0), 0.55f, 1e-5f);
  Arrow({-1, 0});
  Arrow({-1, 0});
  EXPECT_NEAR(prefs().GetFloat("music", 0), 0.45f, 1e-5f);
  for (int i = 0; i < 3; ++i) Arrow({0, -1});  // down past the other sliders to the first language
  Arrow({1, 0});
  Key(VirtualInput::kHand);
  EXPECT_EQ(prefs().GetInt("language", -1), 1);
  EXPECT_EQ(Get<Text>("UI/Settings/Heading").text, "Settings");
  Key(VirtualInput::kPause);
  EXPECT_TRUE(Shown("UI/Main"));
}

// The achievement list and the collection answer to the keys like every
// other page: a highlight is shown, and the hand's key presses what it is on.
TEST_F(TitleFlow, TheListAndTheCollectionShowAHighlightAndAnswerTheKeys) {
  Arrow({1, 0});  // start, achievements
  Key(VirtualInput::kHand);
  ASSERT_TRUE(Shown("UI/Achievements"));
  Frames(2);
  EXPECT_TRUE(Shown("UI/Achievements/Focus")) << "no highlight on the achievement list";
  Key(VirtualInput::kHand);
  EXPECT_TRUE(Shown("UI/Main")) << "the highlighted back control did not answer";

  Arrow({1, 0});  // the main page starts over on start: achievements, collection
  Arrow({1, 0});
  Key(VirtualInput::kHand);
  ASSERT_TRUE(RunUntil([&] { return Shown("UI/CollectionPanel") && Shown("UI/CollectionPanel/Focus"); }, 3))
      << "no highlight on the collection";
  Frames(60);  // the shutters open
  EXPECT_EQ(Get<KeyFocus>("UI/CollectionPanel").focused(), 0) << "on the card to buy next";
  Arrow({1, 0});
  Arrow({1, 0});
  EXPECT_EQ(Get<KeyFocus>("UI/CollectionPanel").focused(), 12) << "right, past the locked cards, to the back control";
  Key(VirtualInput::kHand);
  EXPECT_TRUE(RunUntil([&] { return !Shown("UI/CollectionPanel"); }, 3)) << "the collection's back control never answered";
}

// The collection opens in at most 0.3 s: from the tap to its back control
// answering a tap.
TEST_F(TitleFlow, TheCollectionOpensQuickly) {
  Get<Button>("UI/Main/Collection").Press();
  int frames = 0;
  auto backAnswers = [&] {
    GameObject* back = engine.scene()->Find("UI/CollectionPanel/Back");
    if (!back->activeInHierarchy()) return false;
    const GameObject* hit = events().Raycast(events().ScreenPointOf(*back->GetComponent<RectTransform>()));
    for (; hit; hit = hit->parent())
      if (hit == back) return true;
    return false;
  };
  while (!backAnswers() && frames < 120) {
    Frames(1);
    ++frames;
  }
  EXPECT_LE(frames, 0.3f * 60 + 2) << "the collection took " << frames / 60.0f << " s";
}

// Erasing is never one slip away: the question opens on "No", the
// highlight does not come round from "No" to "Erase", and the erase asks a
// second time, again from "No".
TEST_F(TitleFlow, TheEraseQuestionsOfferNoFirstAndNeverWrapOntoErase) {
  prefs().SetInt("Clear", 4);
  auto focused = [&](const char* panel) { return Get<KeyFocus>(panel).focused(); };
  auto openQuestion = [&] {
    for (int i = 0; i < 6; ++i) Arrow({0, -1});  // down to the erase control, at the end of the list
    Key(VirtualInput::kHand);
    ASSERT_TRUE(Shown("UI/Confirm"));
  };
  Arrow({0, 1});  // up from the start control stays on it
  Key(VirtualInput::kHand);
  EXPECT_FALSE(Shown("UI/Confirm")) << "the highlight came round to the erase control";
  Key(VirtualInput::kPause);
  ASSERT_TRUE(Shown("UI/Main"));

  openQuestion();
  EXPECT_EQ(focused("UI/Confirm"), 0) << "the question opens on No";
  for (Vec2 step : {Vec2{-1, 0}, Vec2{0, 1}, Vec2{0, -1}}) {
    Arrow(step);
    EXPECT_EQ(focused("UI/Confirm"), 0) << "a step off the page reached Erase";
  }
  Key(VirtualInput::kHand);
  EXPECT_FALSE(Shown("UI/Confirm"));

  // Erase once: the second question, again on No; Space there keeps all.
  openQuestion();
  Arrow({1, 0});
  Arrow({1, 0});  // past the end: stays on Erase
  EXPECT_EQ(focused("UI/Confirm"), 1);
  Key(VirtualInput::kHand);
  ASSERT_TRUE(Shown("UI/ConfirmFinal"));
  EXPECT_FALSE(Shown("UI/Confirm"));
  EXPECT_EQ(focused("UI/ConfirmFinal"), 0);
  Key(VirtualInput::kHand);
  EXPECT_FALSE(Shown("UI/ConfirmFinal"));
  EXPECT_EQ(prefs().GetInt("Clear", 0), 4) << "one erase press keeps the progress";

  // Erase twice erases.
  openQuestion();
  Arrow({1, 0});
  Key(VirtualInput::kHand);
  Arrow({1, 0});
  Key(VirtualInput::kHand);
  Frames(2);
  EXPECT_EQ(prefs().GetInt("Clear", 0), 0);
}

}  // namespace
}  // namespace ky::test
