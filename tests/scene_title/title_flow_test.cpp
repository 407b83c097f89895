// The title scene played headless as a player would, by taps at the
// controls' places on a 1920 x 1080 screen: choose a level, start, and play
// on into the game scene until the player has control.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/core/pause_script.h"
#include "game/title/button_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/ui/controls.h"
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

}  // namespace
}  // namespace ky::test
