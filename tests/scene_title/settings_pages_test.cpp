// The settings pages as players reach them: on the title and in the game's
// menu, every row of every tab by the keys alone and by taps alone; the
// keys and buttons rebound on the page, a conflict refused and named, a
// reset, and a binding kept when the game starts again.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include <unistd.h>

#include "app_modules.h"
#include "game/core/options.h"
#include "game/story/zarn_localization_script.h"
#include "game/title/game_menu.h"
#include "game/title/settings_panel.h"
#include "platform/core/game_object.h"
#include "platform/input/virtual_input.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"
#include "testutil/game_test.h"

namespace ky::test {
namespace {

struct Page {
  const char* scene;
  const char* panel;
};

class SettingsPageTest : public HeadlessGameTest {
 protected:
  void Open(const Page& p) {
    ASSERT_TRUE(engine.LoadScene(p.scene).ok());
    Frames(1);
    if (std::string(p.scene) == "TitleScene")
      Find("UI/Main/Settings")->GetComponent<Button>()->Press();
    else
      Find("GameMenu")->GetComponent<GameMenu>()->MenuOpen();
    Frames(2);  // the page makes its rows in its first frame
    panel = Find(p.panel)->GetComponent<SettingsPanel>();
    ASSERT_NE(panel, nullptr);
  }
  // A key that goes down while the page listens for one.
  void RawKey(int code) {
    keys().BeginFrame();
    keys().KeyWentDown(code);
    Frames(1);
    keys().BeginFrame();
  }
  void RawPad(int code) {
    keys().BeginFrame();
    keys().PadWentDown(code);
    Frames(1);
    keys().BeginFrame();
  }
  void Tap(GameObject& o, Vec2 fraction = {0.5f, 0.5f}) {
    const Vec2 at = events().ScreenPointOf(*o.GetComponent<RectTransform>(), fraction);
    events().PointerDown(0, at);
    Frames(1);
    events().PointerUp(0, at);
    Frames(1);
  }
  // The row the highlight is in.
  GameObject* FocusedRow() {
    Component* c = panel->focused();
    if (!c) return nullptr;
    const auto rows = panel->TabRowObjects();
    for (GameObject* o = &c->gameObject(); o; o = o->parent())
      if (std::find(rows.begin(), rows.end(), o) != rows.end()) return o;
    return nullptr;
  }
  // Every row of the tab that has a control.
  std::vector<GameObject*> ControlRows() {
    std::vector<GameObject*> out;
    for (GameObject* r : panel->TabRowObjects()) {
      std::vector<Button*> b;
      std::vector<Slider*> s;
      r->GetComponentsInChildren(b, true);
      r->GetComponentsInChildren(s, true);
      if (!b.empty() || !s.empty()) out.push_back(r);
    }
    return out;
  }
  // What a row holds now: its option's value, its binding, or the page's
  // own slider or marks; a change shows the row answered.
  std::string StateOf(GameObject* row) {
    std::string s = row->name() + ":";
    if (FindOption(row->name())) s += std::to_string(OptionValue(engine, row->name()));
    std::vector<Slider*> sliders;
    row->GetComponentsInChildren(sliders, true);
    for (Slider* sl : sliders) s += "/" + std::to_string(sl->value());
    std::vector<Text*> texts;
    row->GetComponentsInChildren(texts, false);
    for (Text* t : texts) s += "/" + t->text;
    s += panel->listening() ? "/listening" : "";
    s += panel->status() ? "/" + panel->status()->text : "";
    return s;
  }
  // Taps its way to a row: its tab, then the scroll arrow.
  void Reach(GameObject& row, int tab) {
    if (panel->tab() != tab) Tap(panel->tabButtons()[static_cast<std::size_t>(tab)]->gameObject());
    for (int i = 0; i < 40 && !row.activeInHierarchy(); ++i) Tap(panel->scrollDown()->gameObject());
    ASSERT_TRUE(row.activeInHierarchy()) << row.name();
  }
  SettingsPanel* panel = nullptr;
};

class SettingsPages : public SettingsPageTest, public testing::WithParamInterface<Page> {};

// Up to the tabs, along them, and down every row: each answers to a step
// or a press of the hand's key, and the foot is reached at the end.
TEST_P(SettingsPages, EveryRowOfEveryTabIsReachedAndAnswersByKeysAlone) {
  Open(GetParam());
  const int tabs = static_cast<int>(panel->tabs().size());
  ASSERT_GE(tabs, 3);
  for (int t = 0; t < tabs; ++t) {
    SCOPED_TRACE(testing::Message() << "tab " << t);
    for (int i = 0; i < 40 && panel->focusRow() >= 0; ++i) Arrow({0, 1});
    ASSERT_EQ(panel->focusRow(), -1) << "up never reached the tabs";
    while (panel->tab() < t) Arrow({1, 0});
    ASSERT_EQ(panel->tab(), t);
    std::set<GameObject*> reached;
    for (int i = 0; i < 60; ++i) {
      Arrow({0, -1});
      GameObject* row = FocusedRow();
      if (!row) break;  // the foot
      if (!reached.insert(row).second) continue;
      SCOPED_TRACE(row->name());
      const std::string before = StateOf(row);
      bool listened = false;  // a binding row answers by listening for a key
      if (dynamic_cast<Slider*>(panel->focused())) {
        Arrow({1, 0});
        if (StateOf(row) == before) Arrow({-1, 0});  // already at the end
      } else if (row->name() == "Language") {
        continue;  // changes every text; its own test has it
      } else {
        // A choice row's other choice (the one to the right, or back to the
        // left when that is the one chosen); a binding takes a free key.
        Arrow({1, 0});
        Key(VirtualInput::kHand);
        listened = panel->listening();
        if (listened) {
          RawKey(SDL_SCANCODE_F13 + static_cast<int>(reached.size()));
          if (panel->listening()) RawKey(InputBindings::CancelKey());
        } else if (StateOf(row) == before) {
          Arrow({-1, 0});
          Key(VirtualInput::kHand);
        }
      }
      EXPECT_FALSE(panel->listening());
      if (listened) continue;
      EXPECT_NE(StateOf(row), before) << "the row did not answer";
    }
    const auto all = ControlRows();
    EXPECT_EQ(reached.size(), all.size()) << "rows the keys never reached";
    EXPECT_EQ(panel->focusRow(), static_cast<int>(panel->TabRowObjects().size())) << "the foot";
  }
}

// Taps alone: a tab by its control, a row scrolled into view by the
// arrows, and its control tapped.
TEST_P(SettingsPages, EveryRowOfEveryTabIsReachedAndAnswersByTapsAlone) {
  Open(GetParam());
  for (std::size_t t = 0; t < panel->tabs().size(); ++t) {
    SCOPED_TRACE(testing::Message() << "tab " << t);
    Tap(panel->tabButtons()[t]->gameObject());
    ASSERT_EQ(panel->tab(), static_cast<int>(t));
    for (GameObject* row : ControlRows()) {
      SCOPED_TRACE(row->name());
      for (int i = 0; i < 40 && !row->activeInHierarchy(); ++i) {
        ASSERT_TRUE(panel->scrollDown()->gameObject().activeInHierarchy()) << "no way down to the row";
        Tap(panel->scrollDown()->gameObject());
      }
      ASSERT_TRUE(row->activeInHierarchy()) << "never scrolled into view";
      if (row->name() == "Language") continue;
      const std::string before = StateOf(row);
      std::vector<Slider*> sliders;
      std::vector<Button*> buttons;
      row->GetComponentsInChildren(sliders, false);
      row->GetComponentsInChildren(buttons, false);
      if (!sliders.empty()) {
        Tap(sliders[0]->gameObject(), {0.9f, 0.5f});
        if (StateOf(row) == before) Tap(sliders[0]->gameObject(), {0.1f, 0.5f});
      } else {
        // The last control: a choice row's other end, a gamepad slot.
        Tap(buttons.back()->gameObject());
        if (StateOf(row) == before && buttons.size() > 1) Tap(buttons.front()->gameObject());
      }
      EXPECT_NE(StateOf(row), before) << "the tap did not reach the row";
      if (panel->listening()) Tap(buttons.back()->gameObject());  // tapped again: gives up
      EXPECT_FALSE(panel->listening());
    }
    // Back to the top for the next tab's sake.
    while (panel->scrollUp()->gameObject().activeInHierarchy()) Tap(panel->scrollUp()->gameObject());
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, SettingsPages,
                         testing::Values(Page{"TitleScene", "UI/Settings"}, Page{"MainScene", "MenuCanvas/Panel"}),
                         [](const testing::TestParamInfo<Page>& p) { return std::string(p.param.scene); });

// ---- rebinding on the page ----

class Remapping : public SettingsPageTest {};

struct RemapCase {
  const char* what;
  InputBindings::Action action;
  int slot;  // 0, 1 keys; 2, 3 gamepad buttons
  int code;
  bool bound;
  InputBindings::Action holder;  // the action named when refused
};

// A table of rebinds through the page's controls, each on the bindings the
// case before it left: taken, refused with the holder named, emptied, and
// all put back by the reset.
TEST_F(Remapping, RebindAConflictAndAReset) {
  Open({"TitleScene", "UI/Settings"});
  using B = InputBindings;
  const RemapCase cases[] = {
      {"the hand on G", B::kHand, 0, SDL_SCANCODE_G, true, InputBindings::kActionCount},
      {"crouch on the hand's Space", B::kCrouch, 0, SDL_SCANCODE_SPACE, false, B::kHand},
      {"run's second key on its own Shift, the right one", B::kRun, 1, SDL_SCANCODE_RSHIFT, false, B::kRun},
      {"the old hand key E, free now, for the battery", B::kBattery, 1, SDL_SCANCODE_E, true, InputBindings::kActionCount},
      {"the battery's gamepad button on LB", B::kBattery, 2, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true, InputBindings::kActionCount},
      {"inventory's gamepad button on the hand's A", B::kInventory, 2, SDL_CONTROLLER_BUTTON_A, false, B::kHand},
      {"the menu's Esc emptied", B::kPause, 0, B::ClearKey(), true, InputBindings::kActionCount},
  };
  for (const RemapCase& c : cases) {
    SCOPED_TRACE(c.what);
    const bool pad = c.slot >= 2;
    const int before = keys().bindings.Code(c.action, pad, c.slot % 2);
    GameObject* row = panel->BindingRow(c.action);
    ASSERT_NE(row, nullptr);
    GameObject* slot = row->FindChild(pad ? "Pad" + std::to_string(c.slot - 2) : "Key" + std::to_string(c.slot));
    ASSERT_NE(slot, nullptr);
    Reach(*row, 1);
    Tap(*slot);
    Frames(1);
    ASSERT_TRUE(panel->listening());
    if (pad && c.code != B::ClearKey()) {
      RawPad(c.code);
    } else {
      RawKey(c.code);
    }
    EXPECT_FALSE(panel->listening());
    const int after = keys().bindings.Code(c.action, pad, c.slot % 2);
    const int want = c.code == B::ClearKey() ? B::kNone : B::Canonical(c.code);
    if (c.bound) {
      EXPECT_EQ(after, want);
      EXPECT_EQ(prefs().GetInt("bind." + std::string(B::ActionName(c.action)) + (pad ? ".pad" : ".key") +
                                   std::to_string(c.slot % 2),
                               -2),
                want)
          << "stored";
    } else {
      EXPECT_EQ(after, before) << "a conflict changes nothing";
      EXPECT_NE(panel->status()->text.find(ZarnLocalizationScript::GetText(ActionLabel(c.holder))), std::string::npos)
          << "the holder is named: " << panel->status()->text;
      EXPECT_TRUE(panel->status()->gameObject().activeInHierarchy());
    }
  }
  // The label shows the new key; the keys hold what they are bound to now.
  EXPECT_EQ(panel->BindingRow(B::kHand)->FindChild("Key0/Label")->GetComponent<Text>()->text, "G");
  EXPECT_TRUE(keys().bindings.Has(B::kBattery, false, SDL_SCANCODE_E));
  // The reset: every key back.
  GameObject* reset = Find("UI/Settings/Options/ResetControls/Reset");
  ASSERT_NE(reset, nullptr);
  SetOption(engine, "runKeys", 1);
  Reach(*reset->parent(), 1);
  Tap(*reset);
  for (int a = 0; a < B::kActionCount; ++a) {
    const auto action = static_cast<B::Action>(a);
    for (int s = 0; s < B::kSlots; ++s) {
      EXPECT_EQ(keys().bindings.Code(action, false, s), B::Default(action).keys[static_cast<std::size_t>(s)]);
      EXPECT_EQ(keys().bindings.Code(action, true, s), B::Default(action).pads[static_cast<std::size_t>(s)]);
    }
  }
  EXPECT_EQ(OptionChoice(engine, "runKeys"), 0) << "the controls' options go back too";
  EXPECT_EQ(panel->BindingRow(B::kHand)->FindChild("Key0/Label")->GetComponent<Text>()->text, "E");
}

// Leaving the page while it listens (the scene changes, the menu closes)
// gives the keys back to the game.
TEST_F(Remapping, LeavingThePageWhileItListensLetsTheKeysWorkAgain) {
  Open({"TitleScene", "UI/Settings"});
  GameObject* row = panel->BindingRow(InputBindings::kHand);
  Reach(*row, 1);
  Tap(*row->FindChild("Key0"));
  ASSERT_TRUE(keys().listening);
  Key(VirtualInput::kPause);
  EXPECT_TRUE(Find("UI/Settings")->activeInHierarchy()) << "Esc is a key to bind, not the way back";
  Tap(*row->FindChild("Key1"));
  ASSERT_TRUE(keys().listening);
  ASSERT_TRUE(engine.LoadScene("TitleScene").ok());
  Frames(1);
  EXPECT_FALSE(keys().listening);
}

// A binding made in one run of the game is there in the next.
TEST(RemappingStore, ABindingSurvivesARestart) {
  const auto dir = std::filesystem::temp_directory_path() / ("kurayami-remap-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  AppOptions o;
  o.contentDir = KURAYAMI_CONTENT_DIR;
  o.headless = true;
  o.dataDir = dir;
  {
    CaptureLog log;
    App app(log, o);
    ASSERT_TRUE(app.prefs().persistent());
    ASSERT_TRUE(Rebind(app.engine(), InputBindings::kRun, false, 1, SDL_SCANCODE_Q));
    ClearBinding(app.engine(), InputBindings::kHand, false, 1);
  }
  {
    CaptureLog log;
    App app(log, o);
    const InputBindings& b = app.engine().Service<VirtualInput>()->bindings;
    EXPECT_EQ(b.Code(InputBindings::kRun, false, 1), SDL_SCANCODE_Q);
    EXPECT_EQ(b.Code(InputBindings::kHand, false, 1), InputBindings::kNone) << "an emptied slot stays empty";
    EXPECT_EQ(b.Code(InputBindings::kHand, false, 0), SDL_SCANCODE_E) << "the rest are the defaults";
  }
  // An edited store that gives one key to two actions: the second is emptied.
  {
    CaptureLog log;
    App app(log, o);
    app.prefs().SetInt("bind.crouch.key0", SDL_SCANCODE_E);
    LoadBindings(app.engine());
    const InputBindings& b = app.engine().Service<VirtualInput>()->bindings;
    EXPECT_EQ(b.Code(InputBindings::kHand, false, 0), SDL_SCANCODE_E);
    EXPECT_EQ(b.Code(InputBindings::kCrouch, false, 0), InputBindings::kNone);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ky::test
