/*
 * Builds the game's App over the real content folder, steps its engine frame by frame and checks
 * how scenes, key input, on-screen buttons, the frame counter, the portrait notice and localized
 * texts behave together. A test either loads a shipped scene by name or parses a small one from
 * inline JSON and moves it into the engine with SetScene, whose returned reference it goes on
 * using. Keys are written into the VirtualInput service and picked up by the next engine.Frame, so
 * BeginFrame, SetButton and Frame come in that order. The tests choose the time step themselves,
 * which is what makes their counts exact.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "app_modules.h"
#include "frame_counter.h"
#include "portrait_notice.h"
#include "game/core/pause_script.h"
#include "game/title/game_menu.h"
#include "platform/core/engine.h"
#include "platform/input/button_shortcut.h"
#include "platform/prefs/prefs_store.h"
#include "platform/input/virtual_input.h"
#include "platform/ui/controls.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_text.h"
#include "platform/render/render_world.h"
#include "platform/scene/scene_loader.h"
#include "platform/text/string_tables.h"
#include "testutil/demo_components.h"
#include "testutil/dev_content.h"

namespace ky {
namespace {

// Googletest constructs a new fixture for each test, so the screen size, the preferences object
// and the loaded scene do not carry over from one test to the next.
class AppTest : public testing::Test {
 protected:
  // Static because app's initializer calls it while the fixture is still being constructed, so it
  // cannot depend on a member that does not exist yet.
  static AppOptions Options() {
    AppOptions o;
    o.contentDir = KURAYAMI_CONTENT_DIR;
    o.moreContentDirs = test::DevContentDirs();
    // The frame counter test expects its switch to be off at the start, so a setting kept from an
    // earlier run would break it.
    o.memoryPrefs = true;
    return o;
  }
  // DemoScene uses component types such as DemoSwitch, so they have to be in the registry before a
  // test body loads a scene. SetUp runs after app is built and before the body, which is the right
  // moment.
  void SetUp() override { RegisterDemoComponents(app.registry()); }
  // The order of these three members matters: app is constructed with log, and engine is a
  // reference into app. Members are destroyed in reverse, so log also outlives the app that was
  // given it.
  CaptureLog log;
  App app{log, Options()};
  Engine& engine = app.engine();
};

// Every shipped scene loads with the game's own registry and runs a few frames.
TEST_F(AppTest, EveryShippedSceneLoadsAndRuns) {
  int scenes = 0;
  // The iterator does not descend into subfolders, so a scene has to lie directly in scenes to be
  // tested here.
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(KURAYAMI_CONTENT_DIR) / "scenes")) {
    if (e.path().extension() != ".json") continue;
    ++scenes;
    SCOPED_TRACE(e.path().filename().string());
    // LoadScene takes the bare scene name, hence the stem: Foo.json is loaded as "Foo". A failing
    // ASSERT ends the whole test, so scenes after the first bad one are not tried.
    Status s = engine.LoadScene(e.path().stem().string());
    ASSERT_TRUE(s.ok()) << s.error();
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(engine.Frame(1.0f / 60).ok());
  }
  // Without this, a folder with no scene files would pass, as the loop would have checked nothing.
  EXPECT_GT(scenes, 0);
}

TEST_F(AppTest, DemoSceneBindingsAndDelayedCallsWork) {
  ASSERT_TRUE(engine.LoadScene("DemoScene").ok());
  Scene& s = *engine.scene();
  auto* sw = s.Find("Switch")->GetComponent<DemoSwitch>();
  GameObject* spinner = s.Find("Spinner");
  // The ticker fires every 0.5 s after its start in the first frame.
  for (int i = 0; i < 31; ++i) ASSERT_TRUE(engine.Frame(1.0f / 60).ok());
  // One firing adds 1 through Toggle and 10 through Add(10), hence 11. The first of the 31 frames
  // only starts the ticker, and the other 30 make up its 0.5 s.
  EXPECT_EQ(sw->toggles, 11) << "one Toggle and one Add(10)";
  EXPECT_FALSE(spinner->activeSelf());
  // Another 30 frames bring the second firing: the count goes from 11 to 22 and the spinner,
  // switched off by the first firing, comes back on.
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(engine.Frame(1.0f / 60).ok());
  EXPECT_EQ(sw->toggles, 22);
  EXPECT_TRUE(spinner->activeSelf());
}

// The debug view draws colliders and the navigation mesh when on, and the
// "debug" button switches it.
TEST_F(AppTest, DebugViewDrawsCollidersAndNavigationWhenSwitchedOn) {
  // The floor becomes a box 10 by 0.2 by 10 units, a child of the object with the NavSurface, so
  // there is both a collider and walkable ground to draw.
  auto loaded = LoadSceneText(engine, R"({"objects": [
      {"name": "Level", "components": [{"type": "NavSurface"}], "children": [
        {"name": "Floor", "scale": [10, 0.2, 10],
         "components": [{"type": "MeshShape", "primitive": "box"}, {"type": "BoxCollider"}]}]}]})",
                              "Debug", "Debug.json");
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  Scene& s = engine.SetScene(std::move(loaded.value()));
  auto* input = engine.Service<VirtualInput>();
  ASSERT_NE(input, nullptr);
  ASSERT_TRUE(engine.Frame(1.0f / 60).ok());
  EXPECT_TRUE(RenderWorld::Of(s)->lines().empty()) << "off by default";
  input->BeginFrame();
  input->SetButton(VirtualInput::kDebug, true);
  ASSERT_TRUE(engine.Frame(1.0f / 60).ok());
  const std::size_t drawn = RenderWorld::Of(s)->lines().size();
  // A box has 12 edges, so more than 12 lines means that something besides the floor's collider
  // was drawn.
  EXPECT_GT(drawn, 12u) << "the floor's box and the navigation mesh";
  // The release frame and an idle frame follow. An equal count afterwards shows two things:
  // letting go does not switch the view off, and lines do not pile up from frame to frame.
  input->BeginFrame();
  input->SetButton(VirtualInput::kDebug, false);
  ASSERT_TRUE(engine.Frame(1.0f / 60).ok());
  input->BeginFrame();
  ASSERT_TRUE(engine.Frame(1.0f / 60).ok());
  EXPECT_EQ(RenderWorld::Of(s)->lines().size(), drawn) << "stays on until pressed again";
}

// A key reaches an on-screen button only as a tap would: while the button is
// shown, interactable and not covered by another control.
TEST_F(AppTest, AButtonShortcutPressesItsButtonOnlyWhenATapCould) {
  // Cover comes after Run among the canvas's children and so lies over it when active. It has an
  // Image but no Button: a plain panel is enough to block the key.
  auto loaded = LoadSceneText(engine, R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Run", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"},
                                       {"type": "ButtonShortcut", "button": "run"}]},
        {"name": "Cover", "active": false, "components": [{"type": "RectTransform", "sizeDelta": [400, 400]},
                                                            {"type": "Image"}]}]}]})",
                              "Keys", "Keys.json");
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  Scene& s = engine.SetScene(std::move(loaded.value()));
  Button* run = s.Find("Canvas/Run")->GetComponent<Button>();
  int clicks = 0;
  run->onClick.AddListener([&] { ++clicks; });
  auto& keys = *engine.Service<VirtualInput>();
  // One press is a frame with the key down and a frame with it up. The release matters, because
  // the next case needs a fresh press. An ASSERT that fails in here leaves only the lambda, not
  // the test.
  auto press = [&] {
    keys.BeginFrame();
    keys.SetButton(VirtualInput::kRun, true);
    ASSERT_TRUE(engine.Frame(1.0f / 60).ok());
    keys.BeginFrame();
    keys.SetButton(VirtualInput::kRun, false);
    ASSERT_TRUE(engine.Frame(1.0f / 60).ok());
  };
  struct Case {
    const char* what;
    bool shown, interactable, covered;
    int clicks;
  };
  // Each case sets all three conditions anew, so none depends on what the one before left behind.
  // The three refused cases each differ from the first in a single condition.
  for (Case c : {Case{"shown", true, true, false, 1}, Case{"not interactable", true, false, false, 0},
                 Case{"hidden", false, true, false, 0}, Case{"covered by a panel", true, true, true, 0}}) {
    SCOPED_TRACE(c.what);
    // The listener stays attached through all the cases, so its count has to start again from
    // zero.
    clicks = 0;
    s.Find("Canvas/Run")->SetActive(c.shown);
    run->interactable = c.interactable;
    s.Find("Canvas/Cover")->SetActive(c.covered);
    ASSERT_TRUE(engine.Frame(1.0f / 60).ok());  // lays the canvas out
    press();
    EXPECT_EQ(clicks, c.clicks) << "one press, one click, however long the key is held";
  }
}

// Two controls on one key: the one named in givesWayTo takes the key while
// its own key would press it; a hold-mode shortcut reports the hold and its end instead of
// clicking, and its end comes even when the control hid meanwhile.
TEST_F(AppTest, ShortcutsGiveWayAndReportHolds) {
  // Hand and Throw listen to the same key, and Hand names Throw in givesWayTo. Throw starts hidden
  // and steps back while InReach is shown. The controls with images sit at (-300, 0), (300, 0) and
  // (0, 300), apart from one another, so that covering plays no part in who gets the key.
  auto loaded = LoadSceneText(engine, R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Hand", "components": [{"type": "RectTransform", "anchoredPosition": [-300, 0]}, {"type": "Image"},
                                        {"type": "Button"},
                                        {"type": "ButtonShortcut", "button": "hand", "givesWayTo": "Canvas/Throw"}]},
        {"name": "Throw", "active": false, "components": [{"type": "RectTransform", "anchoredPosition": [300, 0]},
                                                           {"type": "Image"}, {"type": "Button"},
                                                           {"type": "ButtonShortcut", "button": "hand",
                                                            "notWhileShown": "Canvas/InReach"}]},
        {"name": "InReach", "active": false, "components": [{"type": "RectTransform"}]},
        {"name": "Run", "components": [{"type": "RectTransform", "anchoredPosition": [0, 300]}, {"type": "Image"},
                                       {"type": "Button"}, {"type": "ButtonShortcut", "button": "run", "hold": true}]}
      ]}]})",
                              "Keys", "Keys.json");
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  Scene& s = engine.SetScene(std::move(loaded.value()));
  int hand = 0, thrown = 0, runClicks = 0, holds = 0, releases = 0;
  s.Find("Canvas/Hand")->GetComponent<Button>()->onClick.AddListener([&] { ++hand; });
  s.Find("Canvas/Throw")->GetComponent<Button>()->onClick.AddListener([&] { ++thrown; });
  s.Find("Canvas/Run")->GetComponent<Button>()->onClick.AddListener([&] { ++runClicks; });
  auto* runKey = s.Find("Canvas/Run")->GetComponent<ButtonShortcut>();
  runKey->onHold.AddListener([&] { ++holds; });
  runKey->onRelease.AddListener([&] { ++releases; });
  auto& keys = *engine.Service<VirtualInput>();
  // Runs one frame with the key in the given state. Calls with true in a row are one long hold,
  // and a call with false ends it.
  auto frame = [&](VirtualInput::Button b, bool held) {
    keys.BeginFrame();
    keys.SetButton(b, held);
    ASSERT_TRUE(engine.Frame(1.0f / 60).ok());
  };
  frame(VirtualInput::kHand, true);
  frame(VirtualInput::kHand, false);
  EXPECT_EQ(hand, 1);
  s.Find("Canvas/Throw")->SetActive(true);
  // A frame with no key down lets the canvas lay out the newly shown Throw before the key is tried
  // on it.
  ASSERT_TRUE(engine.Frame(1.0f / 60).ok());
  frame(VirtualInput::kHand, true);
  frame(VirtualInput::kHand, false);
  EXPECT_EQ(hand, 1) << "the throw control has the key while it is shown";
  EXPECT_EQ(thrown, 1);
  s.Find("Canvas/InReach")->SetActive(true);
  frame(VirtualInput::kHand, true);
  frame(VirtualInput::kHand, false);
  EXPECT_EQ(thrown, 1) << "the throw leaves the key alone while its notWhileShown object is shown";
  EXPECT_EQ(hand, 2) << "and so the hand has it back";
  // InReach was the only thing changed since the throw, so the key going from thrown 1 to hand 2
  // was its doing. Throw itself stayed active throughout.
  s.Find("Canvas/InReach")->SetActive(false);

  frame(VirtualInput::kRun, true);
  // With the frame above, the key is down for six frames in a row, yet onHold must fire once: it
  // marks the start of a hold, not each frame of it.
  for (int i = 0; i < 5; ++i) frame(VirtualInput::kRun, true);
  EXPECT_EQ(holds, 1);
  EXPECT_EQ(releases, 0) << "held, not released";
  frame(VirtualInput::kRun, false);
  EXPECT_EQ(releases, 1);
  frame(VirtualInput::kRun, true);
  // The release has to come from SetActive itself, as no frame runs before the count is checked.
  // Otherwise whatever the hold had started would go on with no control left to end it.
  s.Find("Canvas/Run")->SetActive(false);
  EXPECT_EQ(releases, 2) << "a control hidden during a hold lets it go";
  // The real key comes up only now. The hold was already ended by hiding the control, so a second
  // release here would be one too many.
  frame(VirtualInput::kRun, false);
  EXPECT_EQ(releases, 2);
  EXPECT_EQ(runClicks, 0) << "a hold-mode key does not click";

  s.Find("Canvas/Run")->SetActive(true);
  frame(VirtualInput::kRun, true);
  // An ASSERT, since the check after the unload means something only if a hold is under way: three
  // holds have begun and two have ended.
  ASSERT_EQ(holds, 3);
  // Unloading destroys the scene in the middle of the hold, so s and runKey must not be used after
  // this. Hiding a control reports a release, but tearing the scene down must not, or listeners
  // would be called while their objects are going away.
  engine.UnloadScene();
  EXPECT_EQ(releases, 2) << "a scene going away calls nothing of its own";
}

// F2 shows frames per second and the frame time over everything, and the
// switch is saved, so a phone's setting and the key are one.
TEST_F(AppTest, TheFrameCounterShowsFramesPerSecondAndIsRemembered) {
  char line[64];
  // 30 frames in 0.5 s give 30 / 0.5 = 60 fps and 0.5 / 30 = 16.7 ms on average, and the longest
  // frame, 0.02 s, shows as 20.0 ms.
  FormatFrameCounter(line, sizeof line, 30, 0.5, 0.02);
  EXPECT_STREQ(line, "60 fps  16.7 ms (max 20.0)");
  // With nothing measured yet there is no rate to divide out, so a placeholder is expected in
  // place of a number.
  FormatFrameCounter(line, sizeof line, 0, 0, 0);
  EXPECT_STREQ(line, "… fps");

  ASSERT_TRUE(engine.LoadScene("DemoScene").ok());
  auto& keys = *engine.Service<VirtualInput>();
  auto frame = [&](bool f2) {
    keys.BeginFrame();
    keys.SetButton(VirtualInput::kFrames, f2);
    ASSERT_TRUE(engine.Frame(1.0f / 50).ok());
  };
  frame(false);
  EXPECT_EQ(engine.scene()->Find("FrameCounter"), nullptr) << "off by default";
  frame(true);
  // The key stays down for 31 frames of 20 ms, about 0.6 s, time enough for a measured line. As
  // the frames are equally long, the average and the maximum are both 20.0 ms.
  for (int i = 0; i < 30; ++i) frame(true);
  GameObject* counter = engine.scene()->Find("FrameCounter");
  ASSERT_NE(counter, nullptr);
  EXPECT_TRUE(counter->activeInHierarchy());
  EXPECT_EQ(counter->FindChild("Text")->GetComponent<Text>()->text, "50 fps  20.0 ms (max 20.0)");
  // The fallback is 0 here and 1 in the last check, the opposite of the expected value each time,
  // so a setting that was never stored cannot pass.
  EXPECT_EQ(app.prefs().GetInt("frameCounter", 0), 1);

  // Loading replaces the scene and its objects, so counter is stale from here on and the object is
  // looked up again by name.
  ASSERT_TRUE(engine.LoadScene("DemoScene").ok());
  // This frame also lets go of the key held since the first scene. Only then does the next
  // frame(true) count as a new press.
  frame(false);
  ASSERT_NE(engine.scene()->Find("FrameCounter"), nullptr) << "still on in the next scene";
  frame(true);
  frame(false);
  EXPECT_FALSE(engine.scene()->Find("FrameCounter")->activeInHierarchy());
  EXPECT_EQ(app.prefs().GetInt("frameCounter", 1), 0);
}

// Upright, the screen shows the notice to turn the device, in the selected
// language, and taps do not reach the squeezed controls; turned back, the
// game's button answers again.
TEST_F(AppTest, InPortraitANoticeCoversTheGame) {
  auto loaded = LoadSceneText(engine, R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Run", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}]}]})",
                              "Turn", "Turn.json");
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  Scene& s = engine.SetScene(std::move(loaded.value()));
  int clicks = 0;
  s.Find("Canvas/Run")->GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  // The frame comes before the tap so that a new screen size has taken effect, with the notice
  // shown or hidden, by the time the tap looks for its target.
  auto tap = [&] {
    ASSERT_TRUE(engine.Frame(1.0f / 60).ok());
    EventSystem::Of(s).TapPath("Canvas/Run");
  };
  tap();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(s.Find("PortraitNotice"), nullptr) << "nothing is made for a landscape screen";
  engine.screen = {720, 1280};
  tap();
  EXPECT_EQ(clicks, 1) << "covered";
  ASSERT_NE(s.Find("PortraitNotice"), nullptr);
  EXPECT_TRUE(s.Find("PortraitNotice")->activeInHierarchy());
  // Comparing with the table's own entry keeps the check valid whichever language is selected.
  EXPECT_EQ(s.Find("PortraitNotice/Panel/Text")->GetComponent<Text>()->text,
            engine.Service<StringTables>()->Get(kPortraitNoticeText))
      << "in the selected language";
  engine.screen = {1280, 720};
  tap();
  EXPECT_EQ(clicks, 2);
  // The notice is made the first time it is needed and afterwards hidden, not destroyed, which is
  // why Find still returns it here.
  EXPECT_FALSE(s.Find("PortraitNotice")->activeInHierarchy());
}

// Turned upright mid-run, the world does not run on behind the notice: the
// run pauses into its menu, and turned back the player finds the menu.
TEST_F(AppTest, TurnedUprightARunPausesIntoItsMenu) {
  ASSERT_TRUE(engine.LoadScene("MainScene").ok());
  auto* pause = PauseScript::instance.Get();
  auto* menu = engine.scene()->Find("GameMenu")->GetComponent<GameMenu>();
  ASSERT_TRUE(pause && menu);
  // The run has to be going and the menu closed before the screen turns, or the checks below would
  // pass without the turn having done anything.
  pause->PauseEnd();
  ASSERT_TRUE(engine.Frame(1.0f / 60).ok());
  ASSERT_FALSE(menu->isOpen());
  engine.screen = {720, 1280};
  ASSERT_TRUE(engine.Frame(1.0f / 60).ok());
  EXPECT_TRUE(menu->isOpen());
  EXPECT_TRUE(pause->IsPaused());
  // Turning back must not resume the run by itself: the menu stays open and the game paused until
  // the player chooses.
  engine.screen = {1280, 720};
  ASSERT_TRUE(engine.Frame(1.0f / 60).ok());
  EXPECT_TRUE(menu->isOpen());
  EXPECT_TRUE(pause->IsPaused());
}

// Fixed screen texts are written in Japanese in the scene and shown in the
// selected language, each time their object is shown.
TEST(AppLanguage, LocalizedTextShowsTheSelectedLanguage) {
  // The language is an option given when the App is built, so each round makes its own App and log
  // in place of the AppTest fixture.
  for (const char* lang : {"en", "ja"}) {
    CaptureLog log;
    AppOptions o;
    o.contentDir = KURAYAMI_CONTENT_DIR;
    o.memoryPrefs = true;
    o.lang = lang;
    App app(log, o);
    auto loaded = LoadSceneText(app.engine(), R"({"objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Retry", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "リトライ"},
                                           {"type": "LocalizedText"}]},
          {"name": "Odd", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "未知の文"},
                                         {"type": "LocalizedText"}]}]}]})",
                                "Lang", "Lang.json");
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    Scene& s = app.engine().SetScene(std::move(loaded.value()));
    // The Japanese text in the scene doubles as the lookup key, so "ja" gives back the same string
    // and "en" its translation.
    std::string expected = std::string(lang) == "en" ? "Retry" : "リトライ";
    // No frame has run since SetScene, so the text must have been replaced when the object became
    // active.
    EXPECT_EQ(s.Find("Canvas/Retry")->GetComponent<Text>()->text, expected);
    EXPECT_EQ(s.Find("Canvas/Odd")->GetComponent<Text>()->text, "未知の文") << "a missing key shows itself";
  }
}

}  // namespace
}  // namespace ky
