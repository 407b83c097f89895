// What the player sees of the game scene's interface: controls that share
// the screen do not cover one another, and short labels stay on one line in
// both languages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/progress/achievements.h"
#include "game/title/game_menu.h"
#include "platform/ui/controls.h"
#include "main_scene_fixture.h"
#include "platform/text/string_tables.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"
#include "testutil/shown_text.h"

namespace ky::test {
namespace {

class ScreenLayoutTest : public MainSceneTest {
 protected:
  // The object's rectangle on the screen (overlay canvases: world = pixels).
  Rect OnScreen(const std::string& path) {
    auto& rt = Get<RectTransform>(path);
    Vec3 c[4];
    rt.GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
  }
  static bool Overlap(const Rect& a, const Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
  }
};

// Everything drawn at once while the player walks, the in-game menu's button
// and an achievement's announcement among it. The stick's and the look
// area's touch zones are left out: they are invisible and sit under the
// controls on purpose.
TEST_F(ScreenLayoutTest, ControlsShownDuringPlayDoNotCoverOneAnother) {
  StartPlay();
  const std::vector<std::string> shown = {
      "MenuCanvas/Open",        "Hud/GameUI/Rings",      "Hud/GameUI/Candy",     "Hud/GameUI/Battery",
      "Hud/GameUI/Light",       "Hud/GameUI/Help",       "Hud/GameUI/ItemButton", "Hud/GameUI/HandButton",
      "Hud/GameUI/ThrowButton", "Hud/GameUI/RunButton",  "Hud/GameUI/SitButton",  "Hud/GameUI/Stamina",
      "AchievementCanvas/Popup",  // announced over play
  };
  for (std::size_t i = 0; i < shown.size(); ++i)
    for (std::size_t j = i + 1; j < shown.size(); ++j)
      EXPECT_FALSE(Overlap(OnScreen(shown[i]), OnScreen(shown[j]))) << shown[i] << " covers " << shown[j];
}

// The menu's button stays up over the opening and the ring box, whose skip
// controls sit in the same corner band.
TEST_F(ScreenLayoutTest, TheMenuButtonClearsTheSkipControls) {
  for (const char* skip : {"Story/Skip", "RingBoxCanvas/Panel/Skip"}) {
    if (!Find(skip)) {
      ADD_FAILURE() << "no " << skip;
      continue;
    }
    EXPECT_FALSE(Overlap(OnScreen("MenuCanvas/Open"), OnScreen(skip))) << skip;
  }
}

// Item names under small tiles and cards: a name broken over two lines
// reads as two words (or leaves one kana alone on the second line).
class OneLineLabelTest : public LanguageSceneTest {};

TEST_P(OneLineLabelTest, ItemNamesFitTheirTiles) {
  Open("MainScene");
  std::vector<std::string> labels;
  for (int i = 0; i < 5; ++i) {
    labels.push_back("GadgetsCanvas/Help/Item" + std::to_string(i) + "/Name");
    labels.push_back("InventoryCanvas/Panel/Slots/Slot" + std::to_string(i) + "/Name");
    labels.push_back("InventoryCanvas/Panel/Summary/Entry" + std::to_string(i) + "/Name");
  }
  for (const auto& path : labels) {
    Text* text = ShowText(path);
    ASSERT_NE(text, nullptr) << path;
    const TextLayout& l = text->layout();
    if (l.glyphs.empty()) GTEST_SKIP() << "no font for " << GetParam();
    EXPECT_EQ(l.lineCount, 1) << path << ": \"" << text->text << "\"";
  }
}

// Every achievement's name fits the popup that announces it.
TEST_P(OneLineLabelTest, AchievementNamesFitThePopup) {
  Open("MainScene");
  GameObject* popup = engine().scene()->Find("AchievementCanvas/Popup");
  ASSERT_NE(popup, nullptr);
  auto* list = popup->GetComponent<Achievements>();
  auto* strings = engine().Service<StringTables>();
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->_text, nullptr);
  ASSERT_NE(strings, nullptr);
  for (GameObject* up = popup; up; up = up->parent()) up->SetActive(true);
  for (const auto& name : list->_name) {
    list->_text->text = strings->Get(name);
    const TextLayout& l = list->_text->layout();
    if (l.glyphs.empty()) GTEST_SKIP() << "no font for " << GetParam();
    EXPECT_EQ(l.lineCount, 1) << "\"" << list->_text->text << "\"";
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, OneLineLabelTest, testing::Values("ja", "en"),
                         [](const auto& lang) { return std::string(lang.param); });

}  // namespace
}  // namespace ky::test

namespace ky::test {
namespace {

// On a phone with a notch, the thumb that taps Skip twice (the opening ends
// under the first tap) must not open the inventory with the second: nothing
// waits where Skip was.
TEST_F(ScreenLayoutTest, ASecondTapOnSkipFindsNothingWaitingThere) {
  engine.screen = {844, 390};
  engine.screen.safeArea = {47, 47, 0, 21};
  ASSERT_TRUE(RunUntil([&] { return Shown("Story/Skip"); }, 60)) << "no skip control in the opening";
  const Vec2 at = events().ScreenPointOf(Get<RectTransform>("Story/Skip"));
  events().Tap(at);
  ASSERT_TRUE(RunUntil([&] { return !Paused(); }, 60)) << "the tap on skip did not end the opening";
  Frames(10);
  events().Tap(at);
  Frames(10);
  EXPECT_FALSE(Shown("InventoryCanvas/Panel")) << "the second tap opened the inventory";
  EXPECT_FALSE(Shown("MenuCanvas/Panel")) << "the second tap opened the menu";
  EXPECT_FALSE(Shown("GadgetsCanvas/Help")) << "the second tap opened the help";
  // The ring box's skip control, when it goes, leaves the same place empty.
  const Vec2 ring = events().ScreenPointOf(Get<RectTransform>("RingBoxCanvas/Panel/Skip"));
  GameObject* under = events().Raycast(ring);
  EXPECT_TRUE(!under || !under->GetComponent<Button>()) << under->path();
}

// "To the title" sits beside "Resume": it asks before the run is dropped.
TEST_F(ScreenLayoutTest, ToTheTitleAsksFirst) {
  StartPlay();
  ASSERT_TRUE(events().TapPath("MenuCanvas/Open"));
  Frames(2);
  ASSERT_TRUE(events().TapPath("MenuCanvas/Panel/ToTitle"));
  Frames(2);
  EXPECT_TRUE(Shown("MenuCanvas/LeaveQuestion")) << "no question";
  EXPECT_EQ(engine.scene()->name(), "MainScene");
  EXPECT_FALSE(events().CanTap(*Find("MenuCanvas/Panel/Resume"))) << "the menu is still under the thumb";
  ASSERT_TRUE(events().TapPath("MenuCanvas/LeaveQuestion/Box/No"));
  Frames(2);
  EXPECT_FALSE(Shown("MenuCanvas/LeaveQuestion"));
  EXPECT_TRUE(Shown("MenuCanvas/Panel")) << "cancelling leaves the menu open";
  EXPECT_EQ(engine.scene()->name(), "MainScene");
  // Closing the menu with the question up forgets the question.
  ASSERT_TRUE(events().TapPath("MenuCanvas/Panel/ToTitle"));
  Frames(2);
  Get<GameMenu>("GameMenu").MenuClose();
  Frames(2);
  EXPECT_FALSE(Shown("MenuCanvas/LeaveQuestion"));
  ASSERT_TRUE(events().TapPath("MenuCanvas/Open"));
  Frames(2);
  ASSERT_TRUE(events().TapPath("MenuCanvas/Panel/ToTitle"));
  Frames(2);
  ASSERT_TRUE(events().TapPath("MenuCanvas/LeaveQuestion/Box/Yes"));
  Frames(3);
  EXPECT_EQ(engine.scene()->name(), "TitleScene");
}

}  // namespace
}  // namespace ky::test
