// What the player sees of the game scene's interface: controls that share
// the screen do not cover one another, and short labels stay on one line in
// both languages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/progress/achievements.h"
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
