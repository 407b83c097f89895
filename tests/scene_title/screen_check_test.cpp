// Every page and state of the three scenes as the player reads it, in both
// languages, on a large and a small screen: texts fit their boxes, stay
// whole, are big enough, stand out from what is behind them, and shown
// controls do not lie on one another.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/core/pause_script.h"
#include "platform/nav/nav_agent.h"
#include "game/items/item_manager.h"
#include "platform/text/string_tables.h"
#include "platform/ui/graphic.h"
#include "game/progress/achievements.h"
#include "game/ending/end_text.h"
#include "game/title/settings_panel.h"
#include "game/title/title_pages.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/controls.h"
#include "platform/ui/touch_rules.h"
#include "testutil/layout_check.h"
#include "testutil/picture.h"

namespace ky::test {
namespace {

// One parameter of the suite. The last two members have defaults, so a desktop entry names only
// the language and the size, as in {"ja", 1280, 720}.
struct Screen {
  const char* lang;
  int width, height;
  // A simulated notch, corners and home bar, in points (a point is a
  // pixel here): left, top, right, bottom.
  float inset[4] = {0, 0, 0, 0};
  bool touch = false;  // the phone's rules: targets for a thumb, texts of 12 points, the safe area
};

// A state is reached by loading `scene` and then running `setup` on it. The name is a bare pointer
// used later in failure messages and picture names, so its text must outlive the State.
struct State {
  const char* scene;
  const char* name;
  std::function<void(PictureProgram&)> setup;
};

// Press and ShowPath check the result for null; the setups that dereference it directly count on
// the path being in the loaded scene.
GameObject* At(PictureProgram& p, const std::string& path) { return p.engine().scene()->Find(path); }
// Steps whole frames at 60 a second, so 0.5 gives 30 frames. A failing ASSERT leaves only this
// function and its caller goes on, which is why the test looks for a fatal failure after each
// setup.
void Run(PictureProgram& p, float seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) ASSERT_TRUE(p.engine().Frame(1.0f / 60));
}
// Calls the button directly instead of tapping at its place, so nothing lying over it can take the
// press. A hidden button is a failure, since a player could not reach it.
void Press(PictureProgram& p, const std::string& path) {
  GameObject* o = At(p, path);
  ASSERT_NE(o, nullptr) << path;
  ASSERT_TRUE(o->activeInHierarchy()) << path;
  o->GetComponent<Button>()->Press();
}
// An object shows only when its whole chain of parents is active, so each one up to the root is
// switched on. Siblings along the way keep their own state and may appear with it.
void ShowPath(PictureProgram& p, const std::string& path) {
  GameObject* o = At(p, path);
  ASSERT_NE(o, nullptr) << path;
  for (GameObject* up = o; up; up = up->parent()) up->SetActive(true);
}
void TitlePage(PictureProgram& p, int n) {
  At(p, "Pages")->GetComponent<TitlePages>()->Show(n);
  Run(p, 0.5f);
}
// The game scene with the opening skipped and the player in control.
void InPlay(PictureProgram& p) {
  // The pause marks the opening as still running. The limit of 3600 frames, a minute of play,
  // keeps a stuck opening from hanging the test.
  for (int i = 0; i < 60 * 60 && PauseScript::instance && PauseScript::instance->pause; ++i) {
    // Looked up again on each frame, because the control need not be showing when the scene
    // starts.
    if (GameObject* skip = At(p, "Story/Skip"); skip && skip->activeInHierarchy()) skip->GetComponent<Button>()->Press();
    ASSERT_TRUE(p.engine().Frame(1.0f / 60));
  }
  Run(p, 0.5f);
}

// The settings' tabs, each at its top and scrolled a row down, on the
// title's page (`page`: UI/Settings) or in the game's menu.
void SettingsTab(PictureProgram& p, const std::string& page, int tab, bool scrolled) {
  Press(p, page + "/Options/Tabs/Tab" + std::to_string(tab));
  Run(p, 0.3f);
  if (!scrolled) return;
  // A tab that shows no scroll control is left as it is, and its scrolled state then looks the
  // same as the one at its top.
  if (GameObject* down = At(p, page + "/Options/ScrollDown"); down && down->activeInHierarchy())
    down->GetComponent<Button>()->Press();
  Run(p, 0.3f);
}

// Four tabs, each plain and scrolled, in two scenes: 16 states. Title and game share the names,
// and the scene's name in front keeps their pictures apart.
std::vector<State> SettingsTabStates() {
  std::vector<State> out;
  for (int tab = 0; tab < 4; ++tab)
    for (bool scrolled : {false, true}) {
      // A deque never moves its elements when it grows at the end, so each c_str() stays good; in
      // a vector, growth would move short strings along with their characters. It is static
      // because the states live on after this function returns.
      static std::deque<std::string> names;  // the states keep pointers to the names
      names.push_back("Tab" + std::to_string(tab) + (scrolled ? "Scrolled" : ""));
      // The tab and the flag are captured by value, since the setup runs long after this loop has
      // ended.
      out.push_back({"TitleScene", names.back().c_str(), [tab, scrolled](PictureProgram& p) {
                       TitlePage(p, 3);
                       SettingsTab(p, "UI/Settings", tab, scrolled);
                     }});
      out.push_back({"MainScene", names.back().c_str(), [tab, scrolled](PictureProgram& p) {
                       InPlay(p);
                       Press(p, "MenuCanvas/Open");
                       Run(p, 0.5f);
                       SettingsTab(p, "MenuCanvas/Panel", tab, scrolled);
                     }});
    }
  return out;
}

// Built on the first call and shared by all the screens of the suite, so a setup runs once for
// each screen and must not count on anything left from an earlier run.
const std::vector<State>& States() {
  static const std::vector<State> states = [] {
  std::vector<State> all = {
      {"TitleScene", "Main", [](PictureProgram& p) { Run(p, 2); }},
      {"TitleScene", "Levels", [](PictureProgram& p) { TitlePage(p, 1); }},
      {"TitleScene", "Achievements", [](PictureProgram& p) { TitlePage(p, 2); }},
      {"TitleScene", "Settings", [](PictureProgram& p) { TitlePage(p, 3); }},
      {"TitleScene", "SettingsSeeingAndHearing",
       [](PictureProgram& p) {
         TitlePage(p, 3);
         auto* panel = At(p, "UI/Settings")->GetComponent<SettingsPanel>();
         // The tab is found by its kind and not by a fixed number, so the state survives a change
         // in the tabs' order.
         for (std::size_t i = 0; i < panel->tabs().size(); ++i)
           if (panel->tabs()[i] == OptionTab::Access) panel->ShowTab(static_cast<int>(i));
         Run(p, 0.5f);
       }},
      {"TitleScene", "Collection",
       [](PictureProgram& p) {
         Press(p, "UI/Main/Collection");
         Run(p, 3);
       }},
      {"TitleScene", "MainAfterAClear",
       [](PictureProgram& p) {
         // The test loaded the title with empty preferences before this setup, so the values are
         // stored first and the scene loaded again to start with them.
         p.app().prefs().SetInt("Clear", 1);  // the endings' page shows
         p.app().prefs().SetInt("safeNotice", 1);  // a later visit: the first one's notice is gone
         ASSERT_TRUE(p.engine().LoadScene("TitleScene"));
         Run(p, 2);
       }},
      {"TitleScene", "CollectionUnlocked",
       [](PictureProgram& p) {
         p.app().prefs().SetInt("collection", 6);
         ASSERT_TRUE(p.engine().LoadScene("TitleScene"));
         Run(p, 1);
         Press(p, "UI/Main/Collection");
         Run(p, 3);
       }},
      {"TitleScene", "Erase",
       [](PictureProgram& p) {
         Press(p, "UI/Main/Delete");
         Run(p, 0.5f);
       }},
      {"TitleScene", "EraseAgain",
       [](PictureProgram& p) {
         Press(p, "UI/Main/Delete");
         Run(p, 0.2f);
         Press(p, "UI/Confirm/Box/Yes");
         Run(p, 0.5f);
       }},
      {"MainScene", "Opening", [](PictureProgram& p) { Run(p, 6); }},
      {"MainScene", "Play", [](PictureProgram& p) { InPlay(p); }},
      {"MainScene", "Help",
       [](PictureProgram& p) {
         InPlay(p);
         Press(p, "Hud/GameUI/Help");
         Run(p, 1);
       }},
      {"MainScene", "Inventory",
       [](PictureProgram& p) {
         InPlay(p);
         Press(p, "Hud/GameUI/ItemButton");
         Run(p, 1);
       }},
      {"MainScene", "ItemPageFromTheInventory",
       [](PictureProgram& p) {
         InPlay(p);
         Press(p, "Hud/GameUI/ItemButton");
         Run(p, 0.5f);
         Press(p, "InventoryCanvas/Panel/Slots/Slot4/Name");
         Run(p, 0.5f);
       }},
      {"MainScene", "Menu",
       [](PictureProgram& p) {
         InPlay(p);
         Press(p, "MenuCanvas/Open");
         Run(p, 0.5f);
       }},
      {"MainScene", "MenuAsksBeforeTheTitle",
       [](PictureProgram& p) {
         InPlay(p);
         Press(p, "MenuCanvas/Open");
         Run(p, 0.5f);
         Press(p, "MenuCanvas/Panel/ToTitle");
         Run(p, 0.5f);
       }},
      {"MainScene", "MenuOverTheOpening",
       [](PictureProgram& p) {
         Run(p, 6);
         Press(p, "MenuCanvas/Open");
         Run(p, 0.5f);
       }},
      {"MainScene", "HoldingTheStone",
       [](PictureProgram& p) {
         InPlay(p);
         ShowPath(p, "Hud/GameUI/ThrowButton");  // what picking up the stone shows
         Run(p, 0.5f);
       }},
      {"MainScene", "FrameCounterAndAnnouncement",
       [](PictureProgram& p) {
         p.app().prefs().SetInt("frameCounter", 1);
         ASSERT_TRUE(p.engine().LoadScene("MainScene"));
         InPlay(p);
         // The longest name in either language.
         Achievements& list = *At(p, "AchievementCanvas/Popup")->GetComponent<Achievements>();
         auto* strings = p.engine().Service<StringTables>();
         std::string longest;
         // The empty check takes the first name whatever the table gives for an empty key. After
         // that the texts in this run's language are compared by size(), while `longest` keeps the
         // key, which GetAchievement is given.
         for (const auto& n : list._name)
           if (strings->Get(n).size() > strings->Get(longest).size() || longest.empty()) longest = n;
         list.GetAchievement(longest);
         Run(p, 0.8f);
       }},
      {"MainScene", "RingBox",
       [](PictureProgram& p) {
         InPlay(p);
         ItemManager::instance->ItemGet("ukiwa");
         ItemManager::instance->UkiwaGet(0);
         Run(p, 3);
       }},
      {"MainScene", "GameOver",
       [](PictureProgram& p) {
         InPlay(p);
         // The creature brought up close, as in a catch.
         const Vec3 at = At(p, "Level/Waypoints/P0")->transform().position();
         At(p, "Player")->transform().SetPosition(at);
         ASSERT_TRUE(At(p, "Enemy")->GetComponent<NavAgent>()->Warp(at + Vec3(2.5f, 0, 0)));
         // The catch is noticed by the game pausing, waited for up to 480 frames; the six seconds
         // after it let the game-over screen come up.
         for (int i = 0; i < 8 * 60 && !PauseScript::instance->pause; ++i) ASSERT_TRUE(p.engine().Frame(1.0f / 60));
         Run(p, 6);
       }},
      {"Ending", "List",
       [](PictureProgram& p) {
         for (const char* t : kEndingTitles) p.app().prefs().SetInt(t, 1);
         ASSERT_TRUE(p.engine().LoadScene("Ending"));
         Run(p, 1.5f);
       }},
      {"Ending", "ListLocked", [](PictureProgram& p) { Run(p, 1.5f); }},
      {"Ending", "Choices",
       [](PictureProgram& p) {
         Run(p, 1.5f);
         // The scene opens on its gallery, which would otherwise be checked together with the
         // ending's canvas. The states below hide it for the same reason.
         At(p, "Gallery")->SetActive(false);
         ShowPath(p, "EndCanvas/Choice0");
         Run(p, 0.2f);
       }},
      {"Ending", "BreakChoice",
       [](PictureProgram& p) {
         Run(p, 1.5f);
         At(p, "Gallery")->SetActive(false);
         ShowPath(p, "EndCanvas/BreakPanel");
         ShowPath(p, "EndCanvas/Choice2");
         Run(p, 0.2f);
       }},
      {"Ending", "TitleAndTime",
       [](PictureProgram& p) {
         Run(p, 1.5f);
         At(p, "Gallery")->SetActive(false);
         ShowPath(p, "EndCanvas/Title4");
         ShowPath(p, "EndCanvas/ClearTime");
         // A sample time is written in by hand, as no ending was played to produce one.
         At(p, "EndCanvas/ClearTime/Time")->GetComponent<Text>()->text = "12:34";
         Run(p, 1.5f);
       }},
      // The last screen of the happy end: the friend's voice over the white.
      {"Ending", "FriendOverTheWhite",
       [](PictureProgram& p) {
         Run(p, 1.5f);
         At(p, "Gallery")->SetActive(false);
         ShowPath(p, "EndCanvas/BreakPanel/White");
         // Showing the white also switched on the panel that holds it, so the ring beside it has
         // to be put away separately.
         At(p, "EndCanvas/BreakPanel/Ring")->SetActive(false);
         // Full opacity is set by hand, so the contrast is measured against the finished white.
         At(p, "EndCanvas/BreakPanel/White")->GetComponent<Image>()->color.a = 1;
         ShowPath(p, "EndCanvas/Speaker/Frame/Name");
         At(p, "EndCanvas/Speaker/Frame/Name")->GetComponent<Text>()->text =
             p.engine().Service<StringTables>()->Get("友人の声");
         // The director's line goes through the string tables, so the box is checked with the text
         // of the run's own language.
         At(p, "EndCanvas/Speaker/Text")->GetComponent<Text>()->text =
             p.engine().Service<StringTables>()->Get(At(p, "Ending/Director")->GetComponent<EndText>()->happyY[0]);
         Run(p, 0.2f);
       }},
  };
  for (State& st : SettingsTabStates()) all.push_back(std::move(st));
  return all;
  }();
  return states;
}

class ScreenCheck : public testing::TestWithParam<Screen> {};

// One program serves all the states of a screen. Each state gets its layout checked on the live
// objects, then a frame drawn without texts to measure contrast against, then a full frame to keep
// as a picture.
TEST_P(ScreenCheck, EveryStateReads) {
  const Screen sc = GetParam();
  PictureProgram p(sc.lang, sc.width, sc.height);
  ASSERT_TRUE(p.ok()) << SDL_GetError();
  // The insets are listed left, top, right, bottom but the safe area is filled left, right, top,
  // bottom: {47, 0, 47, 21} goes in as 47, 47, 0, 21.
  p.engine().screen.safeArea = {sc.inset[0], sc.inset[2], sc.inset[1], sc.inset[3]};
  LayoutRules rules;
  rules.latinOnly = std::string(sc.lang) == "en";
  rules.touch = sc.touch;
  // Only phone screens replace the smallest text size; the desktop keeps the default of
  // LayoutRules.
  if (sc.touch) rules.minTextPixels = kMinTextPoints;
  for (const State& st : States()) {
    // Must come before the load, so that the scene starts from blank preferences and not from what
    // the previous state stored, such as a clear or the seen endings.
    p.app().prefs().DeleteAll();
    ASSERT_TRUE(p.engine().LoadScene(st.scene)) << st.scene;
    st.setup(p);
    // A setup that broke off leaves the scene in some other state, so the remaining states of this
    // screen are given up too. Problems found by the checks are not fatal and do not end the loop.
    if (HasFatalFailure()) return;
    LayoutCheck check(*p.engine().scene(), rules);
    std::vector<std::string> found = check.Problems();
    // With the texts hidden the frame holds only what lies behind them, which is what their
    // colours are compared with.
    check.HideTexts();
    p.Draw();
    check.ShowTexts();
    const Bitmap& img = p.frame();
    for (const std::string& c : check.ContrastProblems([&](int x, int y) {
           // A text may reach past the edge of the picture; its samples there take the nearest
           // pixel instead of reading outside the buffer.
           x = std::clamp(x, 0, img.width - 1);
           y = std::clamp(y, 0, img.height - 1);
           // Here y counts up from the bottom while the rows are stored from the top, four bytes a
           // pixel. At 1280 by 720, the point (10, 0) is in row 719, at byte (719 * 1280 + 10) * 4
           // = 3681320.
           const std::size_t i = (static_cast<std::size_t>(img.height - 1 - y) * img.width + x) * 4;
           return LayoutCheck::Relative(Color{img.rgba[i] / 255.0f, img.rgba[i + 1] / 255.0f, img.rgba[i + 2] / 255.0f, 1});
         }))
      found.push_back(c);
    for (const std::string& f : found) ADD_FAILURE() << st.scene << " " << st.name << ": " << f;
    // Drawn again because the last frame had no texts; the kept picture should show the state as
    // the player sees it.
    p.Draw();
    p.Keep(std::string(st.scene) + "-" + st.name + "-" + sc.lang + std::to_string(sc.width) + ".png");
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenCheck,
                         // The desktop's window, a phone of the notch's kind and the smallest phone.
                         // The desktop's window, a phone of the notch's kind and the smallest phone.
                         testing::Values(Screen{"ja", 1280, 720}, Screen{"en", 1280, 720},
                                         Screen{"ja", 844, 390, {47, 0, 47, 21}, true},
                                         Screen{"en", 844, 390, {47, 0, 47, 21}, true},
                                         Screen{"ja", 640, 360, {30, 0, 30, 14}, true},
                                         Screen{"en", 640, 360, {30, 0, 30, 14}, true}),
                         [](const auto& i) {
                           // Gives names such as ja1280. GoogleTest needs them unique and without
                           // punctuation, so two screens of one language must differ in width; the
                           // kept pictures' names rest on the same pair.
                           return std::string(i.param.lang) + std::to_string(i.param.width);
                         });

}  // namespace
}  // namespace ky::test
