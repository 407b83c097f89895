/*
 * Drives the title's cassette collection through its own controls: buying entries, playing
 * recordings and moving between the title and the panel. Tests seed the saved cassettes, bought
 * entries or played marks, open the title, enter the panel and press buttons, then compare what is
 * shown, heard and stored. The shutters and recordings run over many frames, so the tests wait a
 * set number of frames before they read the result.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/progress/achievements.h"
#include "game/story/fade.h"
#include "game/story/text_manager2.h"
#include "game/title/collection_script.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_text.h"
#include "platform/audio/music_layer.h"
#include "title_scene_fixture.h"

namespace ky::test {
namespace {

class Collection : public TitleSceneTest {
 protected:
  static std::string Entry(int i) { return "UI/CollectionPanel/Entries/Entry" + std::to_string(i); }
  CollectionScript& script() { return Get<CollectionScript>("Collection"); }
  CollectionTransition& shutter() { return Get<CollectionTransition>("UI/Shutter"); }
  Anntenn& player() { return Get<Anntenn>("UI/Anntenn"); }
  AudioSource& Music(const char* name) { return Get<AudioSource>(std::string("Music/") + name); }
  // The title's and the story's music are layers of phrases, not a clip.
  bool Sounding(const char* name) { return Get<MusicLayer>(std::string("Music/") + name).layer() >= 0; }
  Color PriceColor(int i) { return Get<Text>(Entry(i) + "/Lock/Price").color; }
  // The button's flag tells whether the entry's turn has come, not whether it can be paid for.
  // Once the only cassette is spent on entry 0, entry 1 is buyable by this check while its price
  // is red.
  bool Buyable(int i) { return Get<Button>(Entry(i) + "/Lock").interactable; }
  // Opens the panel through the title's control and waits for the shutters.
  void EnterPanel() {
    Press("UI/Main/Collection");
    Frames(90);
    ASSERT_TRUE(Shown("UI/CollectionPanel"));
    ASSERT_FALSE(shutter().running());
  }
  void Buy(int i) { Press(Entry(i) + "/Lock"); }
  TextManager2& Box(int i) { return Get<TextManager2>("UI/CollectionPanel/Stories/Story" + std::to_string(i) + "/Text"); }
};

TEST_F(Collection, WithNoCassetteEveryPriceIsRedAndAPurchaseIsRefused) {
  OpenTitle();
  EnterPanel();
  EXPECT_EQ(Get<Text>("UI/CollectionPanel/Count").text, "× 0");
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(PriceColor(i).g, 0) << i;
    EXPECT_GT(PriceColor(i).r, 0) << i;
  }
  // Emptied here so that the count below sees only sounds made by the purchase.
  audio().ClearLog();
  Buy(0);
  EXPECT_EQ(Played("door_close").size(), 1u) << "the refusal sound";
  Frames(1);
  EXPECT_TRUE(Get<Animator>(Entry(0) + "/Lock/Body").IsInState("Lock"));
  EXPECT_EQ(prefs().GetInt("collection", 0), 0);
  EXPECT_EQ(prefs().GetInt("cassette", 0), 0);
  EXPECT_TRUE(Shown(Entry(0) + "/Lock"));
}

TEST_F(Collection, EntriesAreBoughtInOrderOneCassetteEach) {
  prefs().SetInt("cassette", 1);
  OpenTitle();
  EnterPanel();
  EXPECT_TRUE(Buyable(0));
  for (int i = 1; i < 6; ++i) EXPECT_FALSE(Buyable(i)) << "entry " << i << " waits for the one before";
  EXPECT_FALSE(Shown("UI/Main/Collection/New"));
  audio().ClearLog();
  Buy(0);
  EXPECT_EQ(Played("unlock").size(), 1u);
  // The default of -1 tells a stored 0 from a value that was never written.
  EXPECT_EQ(prefs().GetInt("cassette", -1), 0);
  EXPECT_EQ(prefs().GetInt("collection", 0), 1);
  EXPECT_EQ(Get<Text>("UI/CollectionPanel/Count").text, "× 0");
  EXPECT_FALSE(Shown(Entry(0) + "/Lock"));
  EXPECT_TRUE(Get<Fade>(Entry(0) + "/Cover").fadeOut) << "the entry's cover fades away";
  EXPECT_TRUE(Buyable(1));
  for (int i = 1; i < 6; ++i) EXPECT_EQ(PriceColor(i).g, 0) << "nothing left to pay with: " << i;
  // Reads the badge's own flag, which holds whether or not its parents are shown while the panel
  // is open.
  EXPECT_TRUE(Obj("UI/Main/Collection/New").activeSelf()) << "a bought entry not yet played";
}

TEST_F(Collection, TheSixthEntryEarnsItsAchievementOnce) {
  prefs().SetInt("cassette", 7);
  OpenTitle();
  EnterPanel();
  // No frames run between the purchases, so each one has to open the next entry at once. Six
  // purchases take 7 cassettes down to 1.
  for (int i = 0; i < 5; ++i) Buy(i);
  EXPECT_EQ(prefs().GetInt("深層の旅人", 0), 0);
  Buy(5);
  EXPECT_EQ(prefs().GetInt("深層の旅人", 0), 1);
  const auto& table = Get<Achievements>("PopupCanvas/Popup");
  ASSERT_EQ(table.queue().size(), 1u);
  EXPECT_EQ(table._name[table.queue()[0]], "深層の旅人");
  EXPECT_EQ(prefs().GetInt("cassette", 0), 1);
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(Shown(Entry(i) + "/Lock"));
}

TEST_F(Collection, PlayingAnEntryHidesItsMarkAndTheBadgeGoesWithTheLastUnplayed) {
  // Entries 0 and 1 are bought and CT0 marks entry 0 as played, which leaves entry 1 the only one
  // unplayed.
  prefs().SetInt("collection", 2);
  prefs().SetInt("CT0", 1);
  OpenTitle();
  EXPECT_TRUE(Obj("UI/Main/Collection/New").activeSelf());
  EnterPanel();
  EXPECT_FALSE(Shown(Entry(0) + "/New"));
  EXPECT_TRUE(Shown(Entry(1) + "/New"));
  Press(Entry(1) + "/Play");
  EXPECT_EQ(prefs().GetInt("CT1", 0), 1);
  EXPECT_FALSE(Obj(Entry(1) + "/New").activeSelf());
  EXPECT_FALSE(Obj("UI/Main/Collection/New").activeSelf());
}

TEST_F(Collection, TheGalleryControlWaitsForTheFirstClear) {
  prefs().SetInt("cassette", 3);
  OpenTitle();
  EXPECT_FALSE(Shown("UI/Main/Ending"));
  // The saved clears are read when the title opens, so it is opened again after the change.
  prefs().SetInt("Clear", 1);
  OpenTitle();
  EXPECT_TRUE(Shown("UI/Main/Ending"));
}

// A second request while the shutters move would capture a half-faded
// volume as the one to restore.
TEST_F(Collection, RepeatedRequestsDuringTheShuttersLeaveEveryMusicAtItsLevel) {
  OpenTitle();
  const float title = Music("Title").volume, collection = Music("Collection").volume;
  ASSERT_GT(title, 0);
  for (int round = 0; round < 3; ++round) {
    shutter().Collection();
    Frames(10);
    // Ten frames in, the shutters still move, and both requests have to be dropped. An obeyed Back
    // would leave the panel hidden after the 90 frames.
    shutter().Collection();
    shutter().Back();
    Frames(90);
    ASSERT_TRUE(Shown("UI/CollectionPanel")) << round;
    EXPECT_FLOAT_EQ(Music("Collection").volume, collection);
    EXPECT_TRUE(Music("Collection").isPlaying());
    shutter().Back();
    Frames(10);
    shutter().Back();
    shutter().Collection();
    Frames(90);
    ASSERT_FALSE(Shown("UI/CollectionPanel")) << round;
    EXPECT_FLOAT_EQ(Music("Title").volume, title);
    EXPECT_TRUE(Sounding("Title"));
  }
}

TEST_F(Collection, ARecordingLeftBeforeItsFirstLineStartsAgainFromTheFirstLine) {
  prefs().SetInt("collection", 1);
  OpenTitle();
  EnterPanel();
  Press(Entry(0) + "/Play");
  Frames(100);  // dark, then the recording's panel brightens
  ASSERT_TRUE(Shown("UI/CollectionPanel/Stories/Story0"));
  ASSERT_FALSE(player().running());
  // The first line starts from a delayed call that is still waiting here. Skip has to cancel it,
  // or it would type on the hidden box and the next play would begin one line on.
  ASSERT_TRUE(player().IsCallPending("TextStart"));
  Press("UI/CollectionPanel/Stories/Story0/Skip");
  Frames(100);
  EXPECT_FALSE(Shown("UI/CollectionPanel/Stories/Story0"));
  EXPECT_TRUE(Box(0).textString.empty()) << "nothing typed on the hidden box";
  EXPECT_EQ(Box(0).n, 0);

  Press(Entry(0) + "/Play");
  Frames(160);
  ASSERT_TRUE(Shown("UI/CollectionPanel/Stories/Story0"));
  EXPECT_EQ(Box(0).n, 1) << "the first line, not the second";
  // Compares only the first six bytes, as the line may still be typing; in Japanese text that is
  // two UTF-8 characters of three bytes each.
  EXPECT_EQ(Box(0).textString.substr(0, 6), Localized(Box(0).strings[0]).substr(0, 6));
}

TEST_F(Collection, ARecordingPlaysLineByLineThenReturnsToThePanelWithItsMusic) {
  prefs().SetInt("collection", 1);
  OpenTitle();
  EnterPanel();
  const float collection = Music("Collection").volume;
  Press(Entry(0) + "/Play");
  Frames(160);
  EXPECT_TRUE(Sounding("Story"));
  const int lines = static_cast<int>(Box(0).strings.size());
  for (int i = 0; i < lines; ++i) {
    Frames(600);  // long enough to type any line
    ASSERT_TRUE(Shown("UI/CollectionPanel/Stories/Story0/Next")) << "line " << i;
    // The press after the last line ends the recording, so the loop runs once for each line and
    // leaves the story closing.
    Press("UI/CollectionPanel/Stories/Story0/Next");
  }
  Frames(120);
  EXPECT_FALSE(Shown("UI/CollectionPanel/Stories/Story0"));
  EXPECT_TRUE(Music("Collection").isPlaying());
  EXPECT_FLOAT_EQ(Music("Collection").volume, collection);
}

}  // namespace
}  // namespace ky::test
