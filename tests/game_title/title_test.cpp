/*
 * Drives the title scene's scripts on the headless game and checks what a player would see, hear
 * or find stored. A test puts values into the preferences first, opens a fixture scene, calls the
 * script methods its controls stand for, and reads back sprites, colours, active flags, sounds and
 * preferences. The preferences are the state shared between visits, so values must be set before
 * Open(), and a second Open() acts as the next visit. Scene switches are recorded instead of
 * followed, and a frame is run before the record is checked.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "game/title/button_manager.h"
#include "game/title/hard_unlock.h"
#include "game/title/title_script.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_text.h"
#include "title_fixture.h"

namespace ky::test {
namespace {

struct SwitchCase {
  const char* op;
  const char* scene;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the operation's name for
// a case instead of its raw bytes.
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.op; }
class SceneSwitches : public TitleTest, public ::testing::WithParamInterface<SwitchCase> {};

// Scene-switch controls are bound by name, so the test goes through the
// registry as a button would.
TEST_P(SceneSwitches, EachControlAsksForItsScene) {
  Load("switches");
  RecordSwitches();
  auto& title = Get<TitleScript>("Title");
  const Operation* op = title.type()->FindOperation(GetParam().op);
  // Must be an ASSERT: a name missing from the registry gives null, and the call below would
  // dereference it.
  ASSERT_NE(op, nullptr);
  op->call(title, {});
  Frames(1);
  EXPECT_EQ(switchedTo, GetParam().scene);
}

INSTANTIATE_TEST_SUITE_P(Controls, SceneSwitches,
                         ::testing::Values(SwitchCase{"StartButton", "MainScene"},
                                           SwitchCase{"TitleButton", "TitleScene"},
                                           SwitchCase{"EndingButton", "Ending"}));

TEST_F(TitleTest, EveryScenesCopyAsksForSixtyFramesPerSecond) {
  // Starts from a value other than 60, so the check cannot pass on a rate that was already there.
  engine.targetFrameRate = 30;
  Load("switches");
  EXPECT_EQ(engine.targetFrameRate, 60);
}

class Title : public TitleTest {
 protected:
  // Can be called again within a test to stand for another visit, since the preferences survive
  // the reload.
  void Open() {
    Load("title");
    Frames(1);
  }
  // Looked up at each call, so it finds the script of the scene that Open() loaded last.
  TitleScript& title() { return Get<TitleScript>("Title"); }
  std::string Sprite(int level) { return Get<Image>("UI/Level" + std::to_string(level)).sprite; }
  Color Look(int level) { return Get<Image>("UI/Level" + std::to_string(level)).color; }
  // True only while both marks are active by their own flags; the state of their parents does not
  // count.
  bool MarksShown() { return Obj("UI/New0").activeSelf() && Obj("UI/New1").activeSelf(); }
  bool LockShown() { return Obj("UI/Hard/Lock").activeSelf(); }
  static constexpr Color kNormal{1, 1, 1, 1}, kPressed{0.5f, 0.5f, 0.5f, 1}, kSelected{1, 0, 0, 1};
};

TEST_F(Title, AFreshSaveShowsTheMiddleLevelSelectedNoMarksAndTheHardLevelLocked) {
  Open();
  EXPECT_EQ(title().difficulty, 1);
  EXPECT_EQ(Sprite(1), "on");
  EXPECT_EQ(Look(1), kSelected);
  EXPECT_EQ(Look(0), kNormal);
  EXPECT_EQ(Look(2), kNormal);
  EXPECT_FALSE(MarksShown());
  Get<HardUnlock>("UI/Hard").UpdateLock();
  // 90 frames are more than the 70 that the unlock test gives the animation, so an unlock begun by
  // mistake would have hidden the lock by now.
  Frames(90);
  EXPECT_TRUE(LockShown());
  EXPECT_EQ(prefs().GetInt("hard", 0), 0);
}

struct StoredLevel {
  int stored;
  int shown;
};
void PrintTo(const StoredLevel& c, std::ostream* os) { *os << "stored " << c.stored; }
class StoredLevels : public Title, public ::testing::WithParamInterface<StoredLevel> {};

// The store is a file the player can edit: a level outside 0..2 selects the
// nearest one instead of indexing past the level images.
TEST_P(StoredLevels, TheStoredLevelIsShownSelectedWithinTheThreeLevels) {
  prefs().SetInt("difficulty", GetParam().stored);
  Open();
  const int shown = GetParam().shown;
  EXPECT_EQ(title().difficulty, shown);
  // Checks the unselected levels too: with 99 stored, level 2 must look selected while 0 and 1
  // keep the normal colour.
  for (int level = 0; level < 3; ++level) {
    EXPECT_EQ(Sprite(level), level == shown ? "on" : "") << level;
    EXPECT_EQ(Look(level), level == shown ? kSelected : kNormal) << level;
  }
}

// -1 and 3 lie just outside either end of the range, and 99 far beyond it.
INSTANTIATE_TEST_SUITE_P(Values, StoredLevels,
                         ::testing::Values(StoredLevel{0, 0}, StoredLevel{1, 1}, StoredLevel{2, 2},
                                           StoredLevel{-1, 0}, StoredLevel{3, 2}, StoredLevel{99, 2}));

TEST_F(Title, ChoosingALevelStoresItWithASoundAndTheSameLevelAgainDoesNothing) {
  Open();
  // Drops the sounds of opening the scene, so the counts below hold only what choosing a level
  // plays.
  audio().ClearLog();
  title().Difficulty(2);
  EXPECT_EQ(prefs().GetInt("difficulty", 1), 2);
  EXPECT_EQ(Sprite(2), "on");
  EXPECT_EQ(Sprite(1), "off");
  EXPECT_EQ(Played("ui_click").size(), 1u);
  title().Difficulty(2);
  // The count runs on since ClearLog, so a sound from the repeated choice would make it 2.
  EXPECT_EQ(Played("ui_click").size(), 1u);
}

TEST_F(Title, APressDraggedOffAnUnselectedButtonReturnsToNormalWhileTheSelectedKeepsItsLook) {
  Open();
  auto& easy = Get<ButtonManager>("UI/Level0");
  auto& middle = Get<ButtonManager>("UI/Level1");
  easy.PointerDown();
  EXPECT_EQ(Look(0), kPressed);
  EXPECT_EQ(Get<Text>("UI/Level0/Label").color, kPressed);
  easy.PointerExit();
  EXPECT_EQ(Look(0), kNormal);
  // Level 1 is selected on a fresh save, so leaving it must bring back the selected colour and not
  // the normal one.
  middle.PointerDown();
  middle.PointerExit();
  EXPECT_EQ(Look(1), kSelected);
  // The click moves the selection, so both buttons change: level 0 takes the selected look and
  // level 1 gives it up.
  easy.PointerClick();
  EXPECT_EQ(Look(0), kSelected);
  EXPECT_EQ(Look(1), kNormal);
  EXPECT_TRUE(easy.selected());
  EXPECT_FALSE(middle.selected());
}

// The marks are expected when clears is above 0 and hard is 0; end varies only to show that it has
// no say.
struct MarkCase {
  int clears, end, hard;
  bool shown;
};
void PrintTo(const MarkCase& c, std::ostream* os) {
  *os << "clears " << c.clears << ", end " << c.end << ", hard " << c.hard;
}
class NewMarks : public Title, public ::testing::WithParamInterface<MarkCase> {};

// The first clear stores "end" 0, so the marks follow the clear count: with
// the ending selector they would almost never be seen.
TEST_P(NewMarks, TheMarksShowAfterAClearUntilTheUnlockHasPlayed) {
  const MarkCase c = GetParam();
  prefs().SetInt("Clear", c.clears);
  prefs().SetInt("end", c.end);
  prefs().SetInt("hard", c.hard);
  Open();
  EXPECT_EQ(MarksShown(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(States, NewMarks,
                         ::testing::Values(MarkCase{0, 0, 0, false}, MarkCase{1, 0, 0, true}, MarkCase{2, 1, 0, true},
                                           MarkCase{1, 0, 1, false}, MarkCase{5, 2, 1, false}));

TEST_F(Title, TheFirstShowingAfterAClearPlaysTheUnlockOnceAndLaterVisitsFindItOpen) {
  prefs().SetInt("Clear", 1);
  Open();
  audio().ClearLog();
  auto& hard = Get<HardUnlock>("UI/Hard");
  hard.UpdateLock();
  // The unlock is stored as soon as it starts, before any frame of the animation, so leaving early
  // does not play it again.
  EXPECT_EQ(prefs().GetInt("hard", 0), 1);
  EXPECT_TRUE(MarksShown()) << "the visit that plays the unlock still shows the marks";
  EXPECT_TRUE(LockShown()) << "until the animation ends";
  Frames(70);
  EXPECT_EQ(Played("unlock").size(), 1u);
  EXPECT_FALSE(LockShown());

  Open();  // the next visit
  audio().ClearLog();
  EXPECT_FALSE(MarksShown());
  // The reloaded scene shows its lock again; only UpdateLock() takes it away, this time at once
  // and without a sound.
  EXPECT_TRUE(LockShown());
  Get<HardUnlock>("UI/Hard").UpdateLock();
  EXPECT_FALSE(LockShown());
  Frames(70);
  EXPECT_TRUE(Played("unlock").empty());
}

TEST_F(Title, EraseAllWaitsForTheConfirmation) {
  prefs().SetInt("Clear", 3);
  prefs().SetInt("difficulty", 2);
  // Each stored value differs from the fallback read after erasing (0.9 against 0.5 here), so
  // getting the fallback shows that the old value is gone.
  prefs().SetFloat("music", 0.9f);
  prefs().SetFloat("sensitive", 0.8f);
  Open();
  // From here the reload asked for by the final yes leads to an empty scene, and its name stays in
  // switchedTo.
  RecordSwitches();
  title().DeleteSaveData();
  EXPECT_TRUE(Obj("UI/Confirm").activeSelf());
  EXPECT_EQ(prefs().GetInt("Clear", 0), 3) << "nothing is erased by the first press";
  title().DeleteSaveDataCancel();
  Frames(1);
  EXPECT_FALSE(Obj("UI/Confirm").activeSelf());
  EXPECT_EQ(prefs().GetInt("Clear", 0), 3);
  EXPECT_EQ(switchedTo, "");

  title().DeleteSaveData();
  title().DeleteSaveDataAgain();
  EXPECT_FALSE(Obj("UI/Confirm").activeSelf());
  EXPECT_TRUE(Obj("UI/ConfirmFinal").activeSelf()) << "asked a second time";
  EXPECT_EQ(prefs().GetInt("Clear", 0), 3) << "nothing is erased by the first yes";
  title().DeleteSaveDataConfirmed();
  Frames(1);
  EXPECT_EQ(prefs().GetInt("Clear", 0), 0);
  EXPECT_EQ(prefs().GetInt("difficulty", 1), 1);
  EXPECT_EQ(prefs().GetFloat("music", 0.5f), 0.5f);
  EXPECT_EQ(prefs().GetFloat("sensitive", 0.25f), 0.25f);
  EXPECT_EQ(switchedTo, "TitleScene");
}

}  // namespace
}  // namespace ky::test
