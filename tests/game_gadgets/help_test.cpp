/*
 * Checks the help overlay: opening and closing it against the game's pause, the timing of its
 * ripples, its turning stick and swinging finger, and the way to an item's panel and back. Time
 * advances in steps of 1/8 s, which floats hold exactly, so pulse times can be compared for
 * equality. A ripple's pulse is seen as a change of its material's start time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/pause_script.h"
#include "game/gadgets/help_overlay.h"
#include "gadgets_fixture.h"
#include "platform/ui/graphic.h"

namespace ky::test {
namespace {

class HelpTest : public GadgetsTest {
 protected:
  // Time runs before the load so that the clock is not at zero when the scene starts; pulse times
  // counted from any other origin would be off. Ending the pause lets the tests see that Help
  // itself sets it.
  void SetUp() override {
    Run(3);  // the ripples' time base is the clock when the scene loads
    Load("help");
    Frames(1, 0);
    pause().PauseEnd();
  }
  PauseScript& pause() { return Get<PauseScript>("Pause"); }
  HelpButton& help() { return Get<HelpButton>("HelpControl"); }
  Image& ripple(const char* name) { return Get<Image>(std::string("Canvas/Help/") + name); }
  // Runs `seconds` in steps of 1/8 s and notes, for the ripple, the clock
  // (since the scene loaded) of every pulse it starts.
  std::vector<float> Pulses(const char* name, float seconds) {
    std::vector<float> at;
    Image& img = ripple(name);
    // Read before the loop, so a pulse that started before the call is not listed.
    float last = img.material.GetFloat("_StartTime");
    for (int i = 0; i < static_cast<int>(seconds * 8); ++i) {
      Frames(1, 0.125f);
      float now = img.material.GetFloat("_StartTime");
      if (now != last) at.push_back(now);
      last = now;
    }
    return at;
  }
};

TEST_F(HelpTest, OpeningPausesTheGameAndClosingResumesIt) {
  help().Help();
  EXPECT_TRUE(pause().IsPaused());
  EXPECT_TRUE(Obj("Canvas/Help").activeSelf());
  help().Back();
  EXPECT_FALSE(pause().IsPaused());
  EXPECT_FALSE(Obj("Canvas/Help").activeSelf());
}

TEST_F(HelpTest, EachRipplePulsesAfterItsDelayThenEveryTwoSeconds) {
  help().Help();
  // Opened at 0 s after loading: 0.5 s, then every 2 s.
  EXPECT_EQ(Pulses("TapHand", 5), (std::vector<float>{0.5f, 2.5f, 4.5f}));
}

TEST_F(HelpTest, ClosingBeforeTheFirstPulseCancelsIt) {
  help().Help();
  Run(0.25f);
  help().Back();
  // The cancelled pulse was due at 0.5 s, well inside the three seconds watched.
  EXPECT_EQ(Pulses("TapHand", 3), std::vector<float>{});
}

TEST_F(HelpTest, ReopeningSoonRestartsEachRipplesDelay) {
  help().Help();
  Run(0.25f);
  help().Back();
  Run(0.125f);
  help().Help();  // at 0.375 s: the first pulse is due at 0.875 s, not 0.5 s
  EXPECT_EQ(Pulses("TapHand", 3), (std::vector<float>{0.875f, 2.875f}));
}

TEST_F(HelpTest, TheStickTurnsClockwiseAndIsResetOnClose) {
  help().Help();
  Run(1);  // a quarter of its 4-second turn
  // A quarter turn clockwise is -90 degrees, which the Euler angle gives as 270.
  EXPECT_NEAR(Obj("Canvas/Help/Stick").transform().localEulerAngles().z, 270, 1e-3);
  help().Back();
  EXPECT_NEAR(Obj("Canvas/Help/Stick").transform().localEulerAngles().z, 0, 1e-3);
  Run(1);
  EXPECT_NEAR(Obj("Canvas/Help/Stick").transform().localEulerAngles().z, 0, 1e-3);
}

TEST(YubiSwing, GoesFromZeroToMaxOverToMinusMaxAndBack) {
  struct Row {
    float t, z;
  };
  // With a cycle of 2 s and a maximum of -20, the swing reaches -20 after a quarter cycle, 0 at
  // half and +20 at three quarters, in straight lines: 0.25 s gives -10.
  for (Row r : {Row{0, 0}, Row{0.25f, -10}, Row{0.5f, -20}, Row{1.0f, 0}, Row{1.5f, 20}, Row{1.75f, 10}})
    EXPECT_NEAR(Yubi::SwingAt(r.t, 2, -20), r.z, 1e-4) << "t = " << r.t;
}

TEST_F(HelpTest, TheFingerSwingsFromTheStartOfItsCycleEachTimeTheHelpOpens) {
  help().Help();
  Run(0.5f);
  // Angles wrap at 360, so 340 is the swing's -20 and 350 below is its -10.
  EXPECT_NEAR(Obj("Canvas/Help/Yubi").transform().localEulerAngles().z, 340, 1e-3);
  help().Back();
  EXPECT_EQ(Get<Yubi>("Canvas/Help/Yubi").nowTime, 0);
  EXPECT_NEAR(Obj("Canvas/Help/Yubi").transform().localEulerAngles().z, 0, 1e-3);
  help().Help();
  Run(0.25f);
  EXPECT_NEAR(Obj("Canvas/Help/Yubi").transform().localEulerAngles().z, 350, 1e-3);
}

TEST_F(HelpTest, AnItemButtonLeavesForTheItemsPanelAndTheGameStaysPaused) {
  help().Help();
  help().ItemButton(0);
  // Leaving for a panel closes the help without ending the pause, unlike Back. Back2 replaces
  // Back1 while the panel was reached from the help, and ItemBack swaps them again.
  EXPECT_FALSE(Obj("Canvas/Help").activeSelf());
  EXPECT_TRUE(Obj("Canvas/CandyPanel").activeSelf());
  EXPECT_FALSE(Obj("Canvas/CandyPanel/Back1").activeSelf());
  EXPECT_TRUE(Obj("Canvas/CandyPanel/Back2").activeSelf());
  EXPECT_TRUE(pause().IsPaused());
}

TEST_F(HelpTest, BackFromAnItemsPanelRestartsTheRipplesInsteadOfDoublingThem) {
  help().Help();
  Run(1);  // first pulse at 0.5 s, the next due at 2.5 s
  help().ItemButton(0);
  Run(0.5f);
  help().ItemBack(0);  // at 1.5 s
  EXPECT_TRUE(Obj("Canvas/Help").activeSelf());
  EXPECT_FALSE(Obj("Canvas/CandyPanel").activeSelf());
  EXPECT_TRUE(Obj("Canvas/CandyPanel/Back1").activeSelf());
  EXPECT_FALSE(Obj("Canvas/CandyPanel/Back2").activeSelf());
  EXPECT_TRUE(pause().IsPaused());
  // The delay starts anew at 1.5 s, giving 2.0 and then 4.0. No pulse at 2.5 s shows that the
  // earlier schedule has ended.
  EXPECT_EQ(Pulses("TapHand", 3), (std::vector<float>{2.0f, 4.0f}));
}

}  // namespace
}  // namespace ky::test
