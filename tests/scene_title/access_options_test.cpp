// The options for seeing and hearing on the title: the notice before the
// first run, and the settings' own tab, each reached by taps alone and by
// keys alone, stored and applied at once.
#include <gtest/gtest.h>

#include <string>

#include "game/core/access_options.h"
#include "game/core/options.h"
#include "game/title/key_focus.h"
#include "game/title/settings_panel.h"
#include "platform/core/game_object.h"
#include "platform/input/virtual_input.h"
#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"
#include "testutil/game_test.h"

namespace ky::test {
namespace {

class AccessOptions : public HeadlessGameTest {
 protected:
  static AppOptions Japanese() {
    AppOptions o = Options();
    o.lang = "ja";
    return o;
  }
  AccessOptions() : HeadlessGameTest(Japanese()) {}
  void SetUp() override {
    engine.screen = {1920, 1080};
    ASSERT_TRUE(engine.LoadScene("TitleScene").ok());
    Frames(2);
  }
  // A tap at the centre of a UI object, where a finger would put it.
  void TapOn(const GameObject& o) {
    Vec3 c[4];
    o.GetComponent<RectTransform>()->GetWorldCorners(c);
    const Vec2 at{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    events().PointerDown(0, at);
    Frames(1);
    events().PointerUp(0, at);
    Frames(1);
  }
  static GameObject* Descendant(GameObject& o, std::string_view name) {
    for (std::size_t i = 0; i < o.childCount(); ++i) {
      GameObject* c = o.child(i);
      if (c->name() == name) return c;
      if (GameObject* d = Descendant(*c, name)) return d;
    }
    return nullptr;
  }
  std::string Label() { return Get<Text>("UI/Main/Notice/Toggle/Label").text; }
  void OpenSettings() {
    TapOn(Obj("UI/Main/Settings"));
    ASSERT_TRUE(Shown("UI/Settings"));
  }
  int AccessTab() {
    const auto& tabs = Get<SettingsPanel>("UI/Settings").tabs();
    for (std::size_t i = 0; i < tabs.size(); ++i)
      if (tabs[i] == OptionTab::Access) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(AccessOptions, TheNoticeShowsOnTheFirstVisitAndItsButtonSetsTheSafeModeAtOnce) {
  ASSERT_TRUE(Shown("UI/Main/Notice")) << "no notice before the first run";
  EXPECT_EQ(Label(), "点滅を抑える：オフ");
  TapOn(Obj("UI/Main/Notice/Toggle"));
  EXPECT_TRUE(SafeMode(&prefs()));
  EXPECT_EQ(Label(), "点滅を抑える：オン");
  // Keys alone: down the page to the notice's button, and press.
  auto& focus = Get<KeyFocus>("UI/Main");
  for (int i = 0; i < 8 && focus.focused() != 5; ++i) Arrow({0, -1});
  ASSERT_EQ(focus.focused(), 5) << "the keys never reach the notice's button";
  Key(VirtualInput::kHand);
  EXPECT_FALSE(SafeMode(&prefs()));
  // The next visit of the title has no notice; the choice is kept.
  TapOn(Obj("UI/Main/Notice/Toggle"));
  ASSERT_TRUE(engine.LoadScene("TitleScene").ok());
  Frames(2);
  EXPECT_FALSE(Shown("UI/Main/Notice"));
  EXPECT_TRUE(SafeMode(&prefs()));
}

TEST_F(AccessOptions, EachOptionOfItsTabIsSetByTaps) {
  OpenSettings();
  auto& panel = Get<SettingsPanel>("UI/Settings");
  const int tab = AccessTab();
  ASSERT_GE(tab, 0) << "no tab for seeing and hearing";
  TapOn(*Descendant(panel.gameObject(), "Tab" + std::to_string(tab)));
  ASSERT_EQ(panel.tab(), tab);
  struct Case {
    const char* key;
    int choice;
  } cases[] = {{kCaptionsKey, 1}, {kCaptionSizeKey, 2}, {kCaptionSizeKey, 0}, {kSafeModeKey, 1}, {kCaptionsKey, 0}};
  for (const Case& c : cases) {
    GameObject* row = panel.RowOf(c.key);
    ASSERT_NE(row, nullptr) << c.key;
    ASSERT_TRUE(row->activeInHierarchy()) << c.key << " not on its tab";
    TapOn(*Descendant(*row, "Choice" + std::to_string(c.choice)));
    EXPECT_EQ(OptionChoice(engine, c.key), c.choice) << c.key;
  }
}

TEST_F(AccessOptions, EachOptionOfItsTabIsSetByKeys) {
  OpenSettings();
  auto& panel = Get<SettingsPanel>("UI/Settings");
  const int tab = AccessTab();
  ASSERT_GE(tab, 0);
  // Up to the tabs, across to this one, down into its rows.
  for (int i = 0; i < 12 && panel.focusRow() >= 0; ++i) Arrow({0, 1});
  ASSERT_EQ(panel.focusRow(), -1);
  for (int i = 0; i < 6 && panel.tab() != tab; ++i) Arrow({panel.tab() < tab ? 1.f : -1.f, 0});
  ASSERT_EQ(panel.tab(), tab);
  // Row by row, a step right each (the highlight keeps its place across
  // rows as far as a row has buttons): on, large, on.
  struct Step {
    const char* key;
    int want;
  } steps[] = {{kCaptionsKey, 1}, {kCaptionSizeKey, 2}, {kSafeModeKey, 1}};
  for (const Step& s : steps) {
    Arrow({0, -1});
    Arrow({1, 0});
    Key(VirtualInput::kHand);
    EXPECT_EQ(OptionChoice(engine, s.key), s.want) << s.key;
  }
  EXPECT_TRUE(CaptionsOn(&prefs()));
  EXPECT_TRUE(SafeMode(&prefs()));
}

}  // namespace
}  // namespace ky::test
