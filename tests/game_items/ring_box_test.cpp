/*
 * Plays the ring-box sequence from the pickup of a ring to the return to play, and checks the
 * inventory and radar calls of the same item manager. A pickup pauses the world and moves the
 * stage from Found through Box to Fitted; the sixth ring goes on to Open and Key. Messages that
 * the player dismisses, frame-counted timers or the skip button drive the stages. The tests share
 * the manager's ring flags and count with the one pause, so earlier rings have to be set up before
 * the next is picked.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/core/pause_script.h"
#include "game/items/item.h"
#include "game/items/item_views.h"
#include "game/story/text_manager.h"
#include "game/story/zarn_localization_script.h"
#include "items_fixture.h"
#include "platform/anim/animator.h"
#include "platform/ui/ui_text.h"

namespace ky::test {
namespace {

// These Japanese lines are the lookup keys for GetText. The tests compare with what Says returns
// for them, not with the literals.
constexpr const char* kFirstFound = "浮き輪の模型？？";
constexpr const char* kFirstBox = "ひょっとして、ここにはめるのか?";
constexpr const char* kFitted = "はまった。あとUKIWANUMつあつめよう。";
constexpr const char* kKeyLine = "鍵だ。これでやっと外に出られる。";

// The text the box shows for `key` in the language in force, with the
// number of rings still missing where the key says UKIWANUM.
std::string Says(const char* key, const std::string& missing = "") {
  // Replaces the eight letters of UKIWANUM with the number. With one ring of six found, missing is
  // "5"; a key without the placeholder comes back as looked up.
  std::string s = ZarnLocalizationScript::GetText(key);
  if (std::size_t i = s.find("UKIWANUM"); i != std::string::npos) s.replace(i, 8, missing);
  return s;
}

class RingBoxTest : public ItemsTest {
 protected:
  void SetUp() override {
    Load("ringbox");
    Frames(1, kExactFrame);
    PauseScript::instance->PauseEnd();  // the opening is over: play runs
  }
  ItemManager& items() { return Get<ItemManager>("Items"); }
  TextManager& narration() { return Get<TextManager>("UI/Narration"); }
  bool Paused() { return PauseScript::instance->IsPaused(); }
  // Reads the object's own flag, whatever its parents do. A fitted ring therefore counts as shown
  // even while the box around it is closed, and the skip button has to be switched off itself.
  bool Shown(const std::string& path) { return Obj(path).activeSelf(); }
  // The rings of these colours were found in earlier sequences.
  void Held(std::initializer_list<int> colours) {
    // Sets the flag, the count and the world object by hand instead of calling Interact, so no
    // sequence starts. The count has to match the flags, because the manager tells the first,
    // middle and sixth ring apart by how many are held.
    for (int c : colours) {
      items().get[c] = true;
      items().ukiwa += 1;
      Obj("World/Ring" + std::to_string(c)).SetActive(false);
    }
  }
  void Pick(int colour) { Get<Item>("World/Ring" + std::to_string(colour)).Interact(); }
  // The message on show, without its pause markers.
  std::string Message() {
    // Removes each '@' so that the typed line can be compared with the plain text from Says.
    std::string s = narration().textString;
    for (std::size_t i; (i = s.find('@')) != std::string::npos;) s.erase(i, 1);
    return s;
  }
  // Waits for the message to be typed out, then taps "next" as a player would.
  void Dismiss() {
    // Waits at most 600 frames, a little over nine seconds. The tap goes through the event system,
    // so the button's own wiring is tested too. A failure here ends only this helper and not the
    // calling test.
    for (int i = 0; i < 600 && !Shown("UI/Next"); ++i) Frames(1, kExactFrame);
    ASSERT_TRUE(Shown("UI/Next")) << "no message to dismiss";
    ASSERT_TRUE(events().TapObject(Obj("UI/Next")));
  }
  // Frames until the stage changes (at most `limit`); how many it took.
  int FramesToNextStage(int limit = 400) {
    // The returned count includes the frame in which the change is seen, which lets a test pin a
    // timer to the exact frame. If nothing changes, -1 comes back after the limit, 400 frames or
    // 6.25 seconds by default.
    const RingStage from = items().stage();
    for (int i = 1; i <= limit; ++i) {
      Frames(1, kExactFrame);
      if (items().stage() != from) return i;
    }
    return -1;
  }
  // Counts from the last scene load, which clears the log, so the number adds up over a whole
  // test.
  int Plays(const char* clip) { return CountAudio(AudioLogEntry::Kind::Start, clip); }
  // Holds from the Fitted stage on: the box shows exactly the rings whose flag is set, and none of
  // the found-ring pictures is left on.
  void ExpectFittedFromGet() {
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(Shown("UI/RingBox/BoxView/Fitted" + std::to_string(i)), items().get[i]) << "fitted ring " << i;
      EXPECT_FALSE(Shown("UI/RingBox/FoundView/Found" + std::to_string(i))) << "found ring " << i;
    }
  }
  void ExpectClosedAndPlaying() {
    EXPECT_EQ(items().stage(), RingStage::Idle);
    EXPECT_FALSE(Shown("UI/RingBox"));
    EXPECT_FALSE(Shown("UI/RingBox/Skip"));
    EXPECT_FALSE(Paused());
    EXPECT_TRUE(Shown("UI/Game"));
  }
};

TEST_F(RingBoxTest, TheFirstRingIsToldInThreeMessagesDismissedOneByOne) {
  Pick(2);
  EXPECT_EQ(items().stage(), RingStage::Found);
  EXPECT_TRUE(Paused());
  EXPECT_TRUE(Shown("UI/RingBox"));
  EXPECT_TRUE(Shown("UI/RingBox/FoundView"));
  EXPECT_TRUE(Shown("UI/RingBox/FoundView/Found2"));
  EXPECT_FALSE(Shown("UI/RingBox/BoxView"));
  EXPECT_FALSE(Shown("UI/RingBox/Skip")) << "the first ring has no skip";
  EXPECT_EQ(Message(), Says(kFirstFound));
  // Ten seconds is well past the 2.0 and 1.5 second timers that move later rings along.
  Seconds(10);
  EXPECT_EQ(items().stage(), RingStage::Found) << "the first ring waits for the player, not a timer";

  Dismiss();
  EXPECT_EQ(items().stage(), RingStage::Box);
  EXPECT_TRUE(Shown("UI/RingBox/BoxView"));
  EXPECT_FALSE(Shown("UI/RingBox/FoundView"));
  EXPECT_FALSE(Shown("UI/RingBox/FoundView/Found2"));
  EXPECT_EQ(Message(), Says(kFirstBox));
  EXPECT_EQ(Plays("ring_fit"), 0);

  Dismiss();
  EXPECT_EQ(items().stage(), RingStage::Fitted);
  EXPECT_EQ(Plays("ring_fit"), 1);
  ExpectFittedFromGet();
  // One ring of six is in, so five are missing.
  EXPECT_EQ(Message(), Says(kFitted, "5"));
  EXPECT_TRUE(Paused());

  Dismiss();
  ExpectClosedAndPlaying();
  EXPECT_FALSE(Shown("UI/Frame")) << "the narration box is cleared";
  EXPECT_FALSE(items().key);
}

TEST_F(RingBoxTest, MiddleRingsRunOnTimersAndTellHowManyAreMissing) {
  struct Case {
    std::initializer_list<int> held;
    int colour;
    const char* missing;
  };
  // One held ring plus the new one leaves four missing; four held plus the new one leave one.
  const Case cases[] = {{{0}, 3, "4"}, {{0, 1, 2, 4}, 5, "1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    SetUp();
    Held(c.held);
    Pick(c.colour);
    EXPECT_EQ(items().stage(), RingStage::Found);
    EXPECT_TRUE(Paused());
    EXPECT_TRUE(Shown("UI/RingBox/Skip"));
    EXPECT_FALSE(Shown("UI/Frame")) << "no message for a later ring's find";
    // Stage timers: more than 2.0 s, then more than 1.5 s (64 frames a second).
    EXPECT_EQ(FramesToNextStage(), 129);
    EXPECT_EQ(items().stage(), RingStage::Box);
    EXPECT_FALSE(Shown("UI/RingBox/FoundView"));
    EXPECT_EQ(FramesToNextStage(), 97);
    EXPECT_EQ(items().stage(), RingStage::Fitted);
    EXPECT_EQ(Plays("ring_fit"), 1);
    ExpectFittedFromGet();
    EXPECT_EQ(Message(), Says(kFitted, c.missing));
    // Much longer than the 0.7 seconds after which a full box would open.
    Seconds(5);
    EXPECT_EQ(items().stage(), RingStage::Fitted) << "the box opens only with six rings";
    Dismiss();
    ExpectClosedAndPlaying();
  }
}

TEST_F(RingBoxTest, TheSixthRingOpensTheBoxAndYieldsTheKey) {
  Held({0, 1, 2, 3, 4});
  Pick(5);
  EXPECT_EQ(Get<Text>("UI/Game/Ukiwa").text, "\u00D7 6");
  EXPECT_EQ(FramesToNextStage(), 129);
  EXPECT_EQ(FramesToNextStage(), 97);
  EXPECT_EQ(items().stage(), RingStage::Fitted);
  ExpectFittedFromGet();
  EXPECT_FALSE(Shown("UI/Frame")) << "with all six in, no count is told";
  // 0.7 seconds is 44.8 frames, so the 45th is the first one past it. For 1.7 seconds it is 108.8,
  // hence 109 below.
  EXPECT_EQ(FramesToNextStage(), 45);  // more than 0.7 s
  EXPECT_EQ(items().stage(), RingStage::Open);
  EXPECT_TRUE(Get<Animator>("UI/RingBox/BoxView/Box").IsInState("Open"));
  EXPECT_TRUE(Shown("UI/RingBox/Skip"));
  EXPECT_FALSE(items().key);
  EXPECT_EQ(FramesToNextStage(), 109);  // more than 1.7 s
  EXPECT_EQ(items().stage(), RingStage::Key);
  EXPECT_FALSE(Shown("UI/RingBox/Skip"));
  EXPECT_EQ(Plays("key_get"), 2) << "the ring's pickup (clip 4), then the key";
  EXPECT_FALSE(Shown("UI/RingBox/BoxView"));
  EXPECT_TRUE(Shown("UI/RingBox/KeyView"));
  // The box's animation is back at Close although its view is now hidden, so it would not appear
  // open the next time.
  EXPECT_TRUE(Get<Animator>("UI/RingBox/BoxView/Box").IsInState("Close"));
  EXPECT_TRUE(Shown("UI/Inventory/Key"));
  EXPECT_TRUE(items().key);
  EXPECT_EQ(Message(), Says(kKeyLine));
  Seconds(5);
  EXPECT_EQ(items().stage(), RingStage::Key) << "the key message waits for the player";
  Dismiss();
  ExpectClosedAndPlaying();
  EXPECT_TRUE(items().key);
}

TEST_F(RingBoxTest, SkippingEndsALaterRingAtOnceAndTheSixthAtTheKey) {
  struct Case {
    std::initializer_list<int> held;
    int colour;
    RingStage skipAt;
  };
  using enum RingStage;
  // Two rings stand for any later ring and have no stage after Fitted to skip at. Six rings add
  // the Open stage.
  const Case cases[] = {{{0}, 1, Found},          {{0}, 1, Box},          {{0}, 1, Fitted},
                        {{0, 1, 2, 3, 4}, 5, Found}, {{0, 1, 2, 3, 4}, 5, Box}, {{0, 1, 2, 3, 4}, 5, Fitted},
                        {{0, 1, 2, 3, 4}, 5, Open}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rings " << c.held.size() + 1 << ", skip at stage " << static_cast<int>(c.skipAt));
    SetUp();
    Held(c.held);
    Pick(c.colour);
    while (items().stage() < c.skipAt) ASSERT_GT(FramesToNextStage(), 0);
    // Taken before the skip, because picking up the ring has already played the same clip. One
    // more afterwards is the key's.
    const int keySounds = Plays("key_get");
    ASSERT_TRUE(events().TapObject(Obj("UI/RingBox/Skip")));
    EXPECT_FALSE(Shown("UI/RingBox/Skip"));
    // The skipped ring has to be in the box even when the skip came at Found, before it would have
    // been fitted.
    ExpectFittedFromGet();
    if (c.held.size() + 1 < 6) {
      ExpectClosedAndPlaying();
      EXPECT_FALSE(Shown("UI/Frame")) << "a message on show is cleared";
      EXPECT_FALSE(items().key);
      continue;
    }
    EXPECT_EQ(items().stage(), RingStage::Key);
    EXPECT_TRUE(items().key);
    EXPECT_EQ(Plays("key_get"), keySounds + 1);
    EXPECT_TRUE(Shown("UI/RingBox/KeyView"));
    EXPECT_EQ(Message(), Says(kKeyLine));
    EXPECT_TRUE(Paused());
    Seconds(5);
    EXPECT_EQ(items().stage(), RingStage::Key);
    Dismiss();
    ExpectClosedAndPlaying();
  }
}

TEST_F(RingBoxTest, ASecondSkipHandsOverNothingAndEndsNoOtherPause) {
  Held({0, 1, 2, 3, 4});
  Pick(5);
  // Calls the skip directly, since the first press hides the button and a second tap could not go
  // through it.
  items().UkiwaSkip();
  const int keySounds = Plays("key_get");
  items().UkiwaSkip();  // a second press, from a shortcut or a quick finger
  EXPECT_EQ(Plays("key_get"), keySounds);
  EXPECT_EQ(items().stage(), RingStage::Key);
  EXPECT_EQ(Message(), Says(kKeyLine));
  Dismiss();
  ExpectClosedAndPlaying();

  // Later, something else holds the pause: a stray skip leaves it alone.
  PauseScript::instance->PauseButton();
  // Puts up a message that does not belong to the rings, to show that the stray skip neither
  // clears nor replaces it.
  narration().SetText("謎の箱を手に入れた。");
  items().UkiwaSkip();
  EXPECT_TRUE(Paused());
  EXPECT_EQ(Message(), Says("謎の箱を手に入れた。"));
  EXPECT_EQ(Plays("key_get"), keySounds);
}

TEST_F(RingBoxTest, DismissingAMessageOutsideARingSequenceLeavesThePauseAlone) {
  // Tries one ring and several, because the first ring runs on messages and later ones on timers.
  // The first element spells out its type since the loop could not deduce it from bare braces.
  for (std::initializer_list<int> held : {std::initializer_list<int>{0}, {0, 1, 2}}) {
    SCOPED_TRACE(held.size());
    SetUp();
    Held(held);
    PauseScript::instance->PauseButton();  // the opening, a game over or an ending
    Obj("UI/RingBox").SetActive(true);     // stands for whatever that pause shows
    // With the stage at Idle there is no sequence to advance, so neither the pause nor the open
    // box may change.
    items().UkiwaText();
    EXPECT_TRUE(Paused());
    EXPECT_TRUE(Shown("UI/RingBox"));
    EXPECT_EQ(items().stage(), RingStage::Idle);
  }
}

TEST_F(RingBoxTest, GameSkipGivesEveryRingAndTheKeyAtOnce) {
  // One ring is held beforehand, so the total must come out as 6 and not 7.
  Held({1});
  items().GameSkip();
  EXPECT_EQ(items().ukiwa, 6);
  EXPECT_EQ(Get<Text>("UI/Game/Ukiwa").text, "\u00D7 6") << "the HUD counter follows";
  EXPECT_TRUE(items().key);
  EXPECT_TRUE(Shown("UI/Inventory/Key"));
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(Shown("UI/RingBox/BoxView/Fitted" + std::to_string(i)));
  EXPECT_FALSE(Paused());
  EXPECT_EQ(items().stage(), RingStage::Idle);
  // Loading cleared the log, so an empty one means that the skip itself made no sound.
  EXPECT_TRUE(audio().log().empty());
}

TEST_F(RingBoxTest, ARadarGoesToTheFirstTrackerThatNeverFoundAnItem) {
  auto& t0 = Get<FakeScanner>("Radar/T0");
  auto& t1 = Get<FakeScanner>("Radar/T1");
  // Any number other than -1 marks a tracker that has already found an item, so the radar has to
  // pass over T0.
  t0.near = 4;
  items().ItemGet("radar");
  EXPECT_EQ(t0.scans, 0);
  EXPECT_EQ(t1.scans, 1);
  t1.near = 7;
  items().ItemGet("radar");
  EXPECT_EQ(t0.scans + t1.scans, 1) << "every tracker has found an item: no scan";
  // A radar with nothing left to find is used up at once rather than stay
  // counted for good (the trackers' scans are what would use it up).
  EXPECT_EQ(items().itemRadar, 1);
  EXPECT_EQ(Plays("item_pickup"), 2);
}

TEST_F(RingBoxTest, TheInventoryTurnsItsModelsAndRewritesItsCounters) {
  // Changes the count behind the inventory's back, so the text can be right only if opening
  // rewrites it.
  items().candy = 2;
  items().ItemButton();
  EXPECT_EQ(Get<Text>("UI/Inventory/Inv6").text, "\u00D7 2");
  EXPECT_EQ(Get<FakeModel>("Models/M0").starts, 1);
  EXPECT_EQ(Get<FakeModel>("Models/M1").starts, 1);
  items().BackButton();
  EXPECT_EQ(Get<FakeModel>("Models/M1").stops, 1);
}

// The inventory waits the world while it is open, and gives back only the
// pause it took: opened from a paused menu, closing it leaves the menu's.
TEST_F(RingBoxTest, TheInventoryEndsOnlyThePauseItStarted) {
  auto& screen = Get<InventoryScreen>("Inventory");
  // SetUp ended the opening's pause, so the one seen here was started by Open and is Close's to
  // end.
  screen.Open();
  EXPECT_TRUE(Shown("Inventory/Panel"));
  EXPECT_TRUE(Paused());
  EXPECT_EQ(Get<FakeModel>("Models/M0").starts, 1);
  screen.Close();
  EXPECT_FALSE(Shown("Inventory/Panel"));
  EXPECT_FALSE(Paused());
  EXPECT_EQ(Get<FakeModel>("Models/M0").stops, 1);

  PauseScript::instance->PauseButton();  // a menu holds the pause
  screen.Open();
  screen.Close();
  EXPECT_TRUE(Paused());
}

}  // namespace
}  // namespace ky::test
