/*
 * Steps a headless scene in fixed frames and checks what follows when an achievement is granted. A
 * grant moves the stored state to 1 and queues the entry's table index. The front entry is shown
 * with a sound, leaves the queue when its close begins, and makes way for the next when the
 * closing animation ends. The tests follow this through the saved value, the queue, the popup
 * object and the audio log. Queueing shows at once, while closing and handing over need frames, so
 * the frame counts belong to the assertions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/progress/achievement_grant.h"
#include "game/progress/achievements.h"
#include "game_fixture.h"
#include "platform/anim/animator.h"
#include "platform/text/string_tables.h"
#include "platform/ui/ui_text.h"

namespace ky::test {
namespace {

constexpr float kDt = 0.125f;  // exact in binary, so the timings add up exactly

class AchievementsTest : public GameTest {
 protected:
  void SetUp() override {
    Load("achievements");
    Frames(1, kDt);
  }
  Achievements& table() { return Get<Achievements>("UI/Popup"); }
  GameObject& popup() { return Obj("UI/Popup"); }
  std::string PopupText() { return Get<Text>("UI/Popup/Text").text; }
  std::string Localized(const char* name) { return engine.Service<StringTables>()->Get(name); }
  // Clock times at which the popup sound started.
  std::vector<double> SoundStarts() {
    // The log is not cleared between calls, so the result covers the whole test so far and a
    // second popup shows up as a growing count.
    std::vector<double> out;
    for (const auto& e : audio().log())
      if (e.kind == AudioLogEntry::Kind::Start && e.clip == "achievement") out.push_back(e.time);
    return out;
  }
  double Now() const { return engine.clock().time; }
};

struct GrantCase {
  int stored;  // 0: never written
  bool granted;
};
class GrantStates : public AchievementsTest, public ::testing::WithParamInterface<GrantCase> {};

TEST_P(GrantStates, OnlyANotEarnedStateMovesToEarnedAndIsAnnounced) {
  const GrantCase c = GetParam();
  // State 0 is left unwritten, so that case also covers reading a key the store does not have.
  if (c.stored != 0) prefs().SetInt("安心の光", c.stored);
  EXPECT_EQ(GrantAchievement(engine, "安心の光"), c.granted);
  EXPECT_EQ(prefs().GetInt("安心の光", 0), c.granted ? 1 : c.stored);
  // The queue holds positions in the table, not names: 安心の光 sits at index 2.
  EXPECT_EQ(table().queue(), c.granted ? std::vector<int>{2} : std::vector<int>{});
  EXPECT_EQ(popup().activeSelf(), c.granted);
  EXPECT_EQ(SoundStarts().size(), c.granted ? 1u : 0u);
}

// States below 1 count as not earned and become 1; states from 1 up are kept as they are, so 3
// must still read 3 afterwards.
INSTANTIATE_TEST_SUITE_P(States, GrantStates,
                         ::testing::Values(GrantCase{0, true}, GrantCase{-1, true}, GrantCase{1, false},
                                           GrantCase{2, false}, GrantCase{3, false}));

TEST_F(AchievementsTest, AnUnknownNameIsStoredButAnnouncedByNobody) {
  EXPECT_TRUE(GrantAchievement(engine, "どこにもない実績"));
  EXPECT_EQ(prefs().GetInt("どこにもない実績", 0), 1);
  EXPECT_TRUE(table().queue().empty());
  EXPECT_FALSE(popup().activeSelf());
}

TEST_F(AchievementsTest, ThePopupShowsTheLocalizedNameWithItsSoundAtHalfTheEffectLevel) {
  prefs().SetFloat("se", 0.8f);
  GrantAchievement(engine, "限界を越えて");
  EXPECT_EQ(PopupText(), Localized("限界を越えて"));
  ASSERT_FALSE(audio().log().empty());
  // 0.8 * 0.5 = 0.4. The level was changed after the scene loaded, so a value cached at load would
  // fail here.
  EXPECT_NEAR(audio().log().back().volume, 0.4f, 1e-5);
  Frames(1, kDt);
  EXPECT_TRUE(Get<Animator>("UI/Popup").IsInState("Open"));
}

TEST_F(AchievementsTest, GrantsInOneFrameShowOneAfterAnotherEachTimedFromThePreviousClose) {
  // Taken before the grants with no frame between, so the first sound must carry exactly this
  // time.
  double t0 = Now();
  GrantAchievement(engine, "初めの一歩");
  GrantAchievement(engine, "安心の光");
  GrantAchievement(engine, "息を潜めて");
  EXPECT_EQ(table().queue(), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(PopupText(), Localized("初めの一歩"));

  Frames(16, kDt);  // 2 s: the first popup begins to close
  EXPECT_TRUE(Get<Animator>("UI/Popup").IsInState("Close"));
  // The entry leaves the queue when its close begins, but its text stays up until the animation
  // has ended.
  EXPECT_EQ(table().queue(), (std::vector<int>{2, 3}));
  EXPECT_EQ(PopupText(), Localized("初めの一歩"));
  Frames(4, kDt);  // the 0.5 s closing animation ends: the second starts
  EXPECT_EQ(PopupText(), Localized("安心の光"));
  EXPECT_TRUE(popup().activeSelf());
  // Counted from the moment the first began to close, so it closes at 4 s.
  Frames(12, kDt);
  EXPECT_EQ(table().queue(), (std::vector<int>{3}));
  Frames(4, kDt);
  EXPECT_EQ(PopupText(), Localized("息を潜めて"));
  Frames(12, kDt);  // counted from 4 s: closes at 6 s
  EXPECT_TRUE(table().queue().empty());
  EXPECT_TRUE(popup().activeSelf()) << "closing";
  Frames(4, kDt);
  EXPECT_FALSE(popup().activeSelf());

  std::vector<double> starts = SoundStarts();
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_NEAR(starts[0] - t0, 0, 1e-6);
  // Closes begin at 2, 4 and 6 s and each takes 0.5 s, so the later sounds start at 2.5 and 4.5 s,
  // give or take one frame.
  EXPECT_NEAR(starts[1] - t0, 2.5, kDt + 1e-6);
  EXPECT_NEAR(starts[2] - t0, 4.5, kDt + 1e-6);
}

// One grant gives one popup and one sound: a grant that arrives while the
// last popup is closing waits for the close to end, then opens afresh.
TEST_F(AchievementsTest, AGrantWhileTheLastPopupClosesOpensOnceWhenTheCloseEnds) {
  GrantAchievement(engine, "初めの一歩");
  Frames(16, kDt);
  ASSERT_TRUE(table().queue().empty());
  ASSERT_TRUE(Get<Animator>("UI/Popup").IsInState("Close"));
  // One frame into the four-frame close, so the grant below lands in the middle of it and three
  // frames remain.
  Frames(1, kDt);

  GrantAchievement(engine, "安心の光");
  EXPECT_EQ(SoundStarts().size(), 1u) << "no sound while the last one closes";
  EXPECT_EQ(PopupText(), Localized("初めの一歩")) << "the closing popup keeps its text";
  EXPECT_TRUE(Get<Animator>("UI/Popup").IsInState("Close")) << "the close goes on";

  Frames(3, kDt);  // the close ends: the waiting entry opens, once
  EXPECT_EQ(SoundStarts().size(), 2u);
  EXPECT_EQ(PopupText(), Localized("安心の光"));
  EXPECT_TRUE(popup().activeSelf());
  EXPECT_EQ(table().queue(), std::vector<int>{2});
  Frames(1, kDt);
  EXPECT_TRUE(Get<Animator>("UI/Popup").IsInState("Open")) << "opened at the entry state";
  // 40 frames are 5 s, well past the 2 s of showing and 0.5 s of closing, so a wrongly repeated
  // opening would be heard.
  Frames(40, kDt);
  EXPECT_EQ(SoundStarts().size(), 2u) << "and never again";
  EXPECT_FALSE(popup().activeSelf());
}

TEST_F(AchievementsTest, TheTimerRestsWhileNothingIsQueued) {
  // Five idle seconds exceed the 2 s showing time: had the timer run on, the popup would close at
  // once instead of on the 16th frame.
  Frames(40, kDt);
  GrantAchievement(engine, "初めの一歩");
  Frames(15, kDt);
  EXPECT_EQ(table().queue().size(), 1u);
  Frames(1, kDt);
  EXPECT_TRUE(table().queue().empty());
}

TEST_F(AchievementsTest, TheAccessPointIsThisScenesAndForwardsToItsTable) {
  ASSERT_NE(Achievement::instance.Get(), nullptr);
  EXPECT_EQ(Achievement::instance->achievements, &table());
  AnnounceAchievement("息を潜めて");
  EXPECT_EQ(table().queue(), std::vector<int>{3});
  Achievement::instance->GetAchievement("安心の光");
  // Both ways in add to the same queue, in call order rather than table order.
  EXPECT_EQ(table().queue(), (std::vector<int>{3, 2}));
  EXPECT_EQ(prefs().GetInt("息を潜めて", 0), 0) << "announcing alone writes nothing";
}

}  // namespace
}  // namespace ky::test
