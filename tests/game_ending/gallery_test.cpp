// The ending gallery: locks and hints from the saved progress, the replay
// of a chosen ending, the volumes.
#include <gtest/gtest.h>

#include "app_modules.h"
#include "game/ending/end_text.h"
#include "game/ending/ending_gallery.h"
#include "game/story/fade.h"
#include "platform/audio/audio_source.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/rect_transform.h"
#include "testutil/game_test.h"

namespace ky::test {
namespace {

class GalleryTest : public HeadlessGameTest {
 protected:
  // Progress and volumes must be stored before this call. Each call loads the scene again, so
  // references taken from an earlier load must not be kept.
  void Open() {
    Status s = engine.LoadScene("Ending");
    ASSERT_TRUE(s.ok()) << s.error();
    Frames(2);
  }
  bool Shown(const std::string& path) {
    GameObject* o = engine.scene()->Find(path);
    return o && o->activeInHierarchy();
  }
  // Counts 60 frames to the second; the added half rounds to the nearest frame, so a product just
  // under a whole number does not lose one.
  void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
  EndText& endText() { return Get<EndText>("Ending/Director"); }
};

TEST_F(GalleryTest, SeenEndingsUnlockTheirButtonsAndHints) {
  // Any stored value above zero counts as seen, as the 3 and the 2 in the last rows show. Two
  // clears with nothing seen still open button 0 but give no hint, while one clear with END1 seen
  // opens the hints of END2 and END3.
  struct Case {
    int clear;
    int seen[5];
    bool unlocked[5];
    bool hints[3];  // the hints of END2, END3, TRUE END
  } cases[] = {
      {0, {0, 0, 0, 0, 0}, {false, false, false, false, false}, {false, false, false}},
      {2, {0, 0, 0, 0, 0}, {true, false, false, false, false}, {false, false, false}},
      {1, {1, 0, 0, 0, 0}, {true, false, false, false, false}, {true, true, false}},
      {3, {1, 1, 3, 0, 0}, {true, true, true, false, false}, {true, true, true}},
      {9, {2, 1, 1, 1, 1}, {true, true, true, true, true}, {true, true, true}},
  };
  for (const Case& c : cases) {
    // Clears what the row before stored, so each row starts from its own progress alone.
    prefs().DeleteAll();
    prefs().SetInt("Clear", c.clear);
    for (int i = 0; i < 5; ++i) prefs().SetInt(kEndingTitles[i], c.seen[i]);
    Open();
    for (int i = 0; i < 5; ++i) {
      const std::string n = std::to_string(i);
      EXPECT_EQ(Shown("Gallery/Panel/Button" + n), c.unlocked[i]) << "clear " << c.clear << " button " << i;
      EXPECT_EQ(Shown("Gallery/Panel/Lock" + n), !c.unlocked[i]) << "clear " << c.clear << " lock " << i;
    }
    for (int h = 0; h < 3; ++h) {
      // Hints belong to locks 1 to 3, hence the shift by one from the hint's index.
      const std::string lock = "Gallery/Panel/Lock" + std::to_string(h + 1);
      // Asks for the hint's own flag, not its visibility: in the last row the locks are hidden,
      // yet their hints are still expected to be switched on.
      EXPECT_EQ(engine.scene()->Find(lock + "/Hint")->activeSelf(), c.hints[h]) << "clear " << c.clear << " hint " << h;
      EXPECT_NE(engine.scene()->Find(lock + "/NoHint")->activeSelf(), c.hints[h]);
    }
  }
}

TEST_F(GalleryTest, AChosenEndingIsToldOnceThoughChosenTwice) {
  prefs().SetInt(kEndingTitles[0], 1);
  Open();
  auto& fade = Get<Fade>("Gallery/Panel/Fade");
  ASSERT_TRUE(events().TapPath("Gallery/Panel/Button0"));
  EXPECT_EQ(prefs().GetInt("end", -1), 0);
  // Waits at most 240 frames; the assertion after it tells a finished fade from a wait that ran
  // out.
  for (int i = 0; i < 240 && fade.fadeIn; ++i) Frames(1);
  ASSERT_FALSE(fade.fadeIn);
  // The list is still fading away: a second tap on the same ending.
  ASSERT_TRUE(events().TapPath("Gallery/Panel/Button0"));
  Seconds(4);
  EXPECT_FALSE(endText().finished()) << "the ending was advanced by the second choice";
  // One start leaves the count at 1 with the first line still waiting; a second start from the
  // second tap would have moved it on.
  EXPECT_EQ(endText().count, 1);
  EXPECT_TRUE(Shown("EndCanvas/Narration/Frame"));
  EXPECT_FALSE(Shown("Gallery/Panel"));
  // Told to its end with the same taps as after a clear.
  for (int i = 0; i < 60 * 30 && !Shown("EndCanvas/ClearTime"); ++i) {
    // Taps only when a line offers Next, for up to 1800 frames. Running out is not reported here
    // but by the expectations below.
    if (Shown("EndCanvas/Narration/Next")) events().TapPath("EndCanvas/Narration/Next");
    Frames(1);
  }
  EXPECT_TRUE(Shown("EndCanvas/Title0"));
  EXPECT_TRUE(Shown("EndCanvas/ClearTime/Leave"));
}

TEST_F(GalleryTest, ChoicesOfferTheAnswersThatLeadToTheChosenEnding) {
  for (int i = 0; i < 5; ++i) prefs().SetInt(kEndingTitles[i], 1);
  Open();
  auto& gallery = Get<EndingTest>("Gallery/Select");
  gallery.SelectButton(4);
  // Button 4 stores ending 3, so the two numbers are not interchangeable. That route goes through
  // Open at Choice1, which is why LookAway gives way to its locked twin.
  EXPECT_EQ(prefs().GetInt("end", -1), 3);
  EXPECT_FALSE(engine.scene()->Find("EndCanvas/Choice1/LookAway")->activeSelf());
  EXPECT_TRUE(engine.scene()->Find("EndCanvas/Choice1/LookAwayLocked")->activeSelf());
  EXPECT_TRUE(engine.scene()->Find("EndCanvas/Choice1/Open")->activeSelf());
}

// The way back sits bottom left, where every page of the title keeps it.
TEST_F(GalleryTest, TheBackControlIsWhereEveryOtherPageHasIt) {
  Open();
  auto& back = Get<RectTransform>("Gallery/Panel/Back");
  // With both anchors on the parent's bottom left corner, the anchored position is an offset from
  // that corner, so a small y means near the bottom.
  EXPECT_EQ(back.anchorMin, Vec2(0, 0));
  EXPECT_EQ(back.anchorMax, Vec2(0, 0));
  EXPECT_LT(back.anchoredPosition.y, 200) << "not at the bottom";
}

TEST_F(GalleryTest, VolumesFollowTheSavedLevels) {
  prefs().SetFloat("music", 1.0f);
  prefs().SetFloat("se", 0.25f);
  Open();
  // The expected volume is a base level times twice the saved one: 0.6 * 2 * 1.0 gives 1.2 for the
  // music, and 1.0 * 2 * 0.25 gives 0.5 for the sound. A saved 0.5 would leave the base as it is.
  EXPECT_FLOAT_EQ(Get<AudioSource>("Ending/Music").volume, 0.6f * 2);
  EXPECT_FLOAT_EQ(Get<AudioSource>("Ending/Sound").volume, 1.0f * 0.5f);
}

}  // namespace
}  // namespace ky::test
