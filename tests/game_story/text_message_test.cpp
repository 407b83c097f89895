#include "game/core/pause_script.h"
#include "game/story/text_message.h"
#include "game/story/zarn_localization_script.h"
#include "platform/text/string_tables.h"
#include "platform/ui/ui_text.h"
#include "story_fixture.h"

namespace ky::test {
namespace {

class ToastTest : public StoryTest {
 protected:
  GameObject& Line() { return Obj("Canvas/Toast/Line"); }
  std::string Shown() { return Get<Text>("Canvas/Toast/Line").text; }
};

// The scene starts paused (as the game scene does): the toast times on.
TEST_F(ToastTest, ShowsForStrictlyMoreThanDisplayTime) {
  Play("toast");
  Frames(1);
  ASSERT_TRUE(PauseScript::instance->IsPaused());
  ASSERT_EQ(TextMessage::instance.Get(), &Get<TextMessage>("Canvas/Toast"));
  TextMessage::instance->Text("鍵がないと開かない。");
  EXPECT_TRUE(Line().activeSelf());
  EXPECT_EQ(Shown(), "鍵がないと開かない。");
  Seconds(1.0f);  // exactly displayTime: not yet over it
  EXPECT_TRUE(Line().activeSelf());
  Frames(1);
  EXPECT_FALSE(Line().activeSelf());
  EXPECT_FALSE(TextMessage::instance->display);
  EXPECT_TRUE(Obj("Canvas/Toast").activeSelf()) << "only the first child is hidden";
}

TEST_F(ToastTest, SecondMessageReplacesTheTextAndRestartsTheTime) {
  Play("toast", "en");
  Frames(1);
  TextMessage::instance->Text("アイテムは見つからなかった。");
  EXPECT_EQ(Shown(), "No items were found.");
  Seconds(0.75f);
  TextMessage::instance->Text("アイテムの位置を一つ特定した。");
  EXPECT_EQ(Shown(), "The radar found an item.");
  Seconds(1.0f);
  EXPECT_TRUE(Line().activeSelf()) << "a full displayTime from the second message";
  Frames(1);
  EXPECT_FALSE(Line().activeSelf());
  TextMessage::instance->Text("鍵がないと開かない。");
  TextMessage::instance->Close();
  EXPECT_FALSE(Line().activeSelf());
}

// The table is fetched once per process, in the language selected then; a
// later scene reuses it, while its lookup component reads the locale name
// afresh. A reloaded scene's toast takes over the registration.
TEST_F(ToastTest, SecondSceneKeepsTheTableAndTakesTheToast) {
  Play("toast", "en");
  Frames(1);
  EXPECT_EQ(Get<ZarnLocalizationScript>("Localization").myLocale, "English (en)");
  EXPECT_TRUE(ZarnLocalizationScript::KeyExists("鍵がないと開かない。"));
  EXPECT_FALSE(ZarnLocalizationScript::KeyExists("どこにもない鍵"));
  EXPECT_EQ(ZarnLocalizationScript::GetText("どこにもない鍵"), "どこにもない鍵");

  engine().Service<StringTables>()->Select(Language::Japanese);
  TextMessage* first = TextMessage::instance.Get();
  Load("toast");
  Frames(1);
  EXPECT_EQ(Get<ZarnLocalizationScript>("Localization").myLocale, "Japanese (ja)");
  EXPECT_EQ(ZarnLocalizationScript::GetText("鍵がないと開かない。"), "It won't open without a key.");
  TextMessage* second = &Get<TextMessage>("Canvas/Toast");
  EXPECT_EQ(TextMessage::instance.Get(), second);
  EXPECT_NE(second, first);
  TextMessage::instance->Text("鍵がないと開かない。");
  EXPECT_EQ(Shown(), "It won't open without a key.");
}

// A second game started in the same process (as test binaries do) fetches
// a table of its own, even where the old engine stood.
TEST_F(ToastTest, NewGameInTheSameProcessFetchesItsOwnTable) {
  Play("toast", "ja");
  Frames(1);
  EXPECT_EQ(ZarnLocalizationScript::GetText("鍵がないと開かない。"), "鍵がないと開かない。");
  Start("en", /*forgetTable=*/false);
  Load("toast");
  EXPECT_EQ(ZarnLocalizationScript::GetText("鍵がないと開かない。"), "It won't open without a key.");
}

// The messages other parts pass are in both shipped tables.
TEST_F(ToastTest, MessageKeysAreShipped) {
  Start("en");
  const StringTables& tables = *engine().Service<StringTables>();
  for (const char* key : {"浮き輪の模型？？", "ひょっとして、ここにはめるのか?", "はまった。あとUKIWANUMつあつめよう。",
                          "鍵だ。これでやっと外に出られる。", "謎の声", "友人の声", "しばらく辺りを歩き回った……"}) {
    EXPECT_TRUE(tables.Table(Language::English).Find(key)) << key;
    EXPECT_TRUE(tables.Table(Language::Japanese).Find(key)) << key;
  }
}

}  // namespace
}  // namespace ky::test
