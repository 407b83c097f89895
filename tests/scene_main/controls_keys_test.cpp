// The game scene's controls on the desktop: every on-screen control answers
// to its key and gamepad button exactly when a tap could press it, and the
// run key runs while held, whichever of it and the walking keys comes first.
#include <SDL2/SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/core/options.h"
#include "game/title/settings_panel.h"
#include "platform/input/virtual_input.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_text.h"
#include "platform/ui/rect_transform.h"
#include "platform/view/camera.h"
#include "main_scene_fixture.h"

namespace ky::test {
namespace {

class ControlKeysTest : public MainSceneTest {
 protected:
  VirtualInput& keys() { return *engine.Service<VirtualInput>(); }
  // One frame with the virtual button held or let go.
  void Key(VirtualInput::Button b, bool held) {
    keys().BeginFrame();
    keys().SetButton(b, held);
    Frames(1);
  }
  void Tap(VirtualInput::Button b) {
    Key(b, true);
    Key(b, false);
  }
  void Walk(Vec2 stick) {
    keys().SetKeyStick(stick);
    Frames(1);
  }
};

struct ControlCase {
  const char* path;
  VirtualInput::Button key;
  const char* show;  // the object to show first, so the control is on screen
};

// Each control, its key, and nothing when the control is hidden or not
// interactable. The control's own action is unbound here: this is about
// which key reaches which control.
TEST_F(ControlKeysTest, EveryControlAnswersToItsKeyOnlyWhileATapCould) {
  const std::vector<ControlCase> cases = {
      {"Hud/GameUI/HandButton", VirtualInput::kHand, ""},
      {"Hud/GameUI/ThrowButton", VirtualInput::kHand, "Hud/GameUI/ThrowButton"},
      {"Hud/GameUI/SitButton", VirtualInput::kCrouch, ""},
      {"Hud/GameUI/ItemButton", VirtualInput::kInventory, ""},
      {"Hud/GameUI/Help", VirtualInput::kHelp, ""},
      {"Hud/GameUI/Light", VirtualInput::kBattery, ""},
      {"MenuCanvas/Open", VirtualInput::kPause, ""},
      {"Story/Next", VirtualInput::kConfirm, "Story/Next"},
      {"Story/Skip", VirtualInput::kPause, "Story/Skip"},
      {"Story/Skip", VirtualInput::kSkip, "Story/Skip"},
      {"GameOverCanvas/Panel/Retry", VirtualInput::kConfirm, "GameOverCanvas/Panel"},
      // last: the ring box's panel stays up over the rest
      {"RingBoxCanvas/Panel/Skip", VirtualInput::kPause, "RingBoxCanvas/Panel/Skip"},
  };
  StartPlay();
  for (const ControlCase& c : cases) {
    SCOPED_TRACE(c.path);
    Button& button = Get<Button>(c.path);
    std::vector<EventBinding> bound = button.onClick.bindings;
    button.onClick.bindings.clear();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    GameObject* shown = *c.show ? Find(c.show) : nullptr;
    if (shown) {
      for (GameObject* o = shown; o; o = o->parent()) o->SetActive(true);
      Frames(1);
    }
    Tap(c.key);
    EXPECT_EQ(clicks, 1) << "shown: the key presses it";
    button.interactable = false;
    Tap(c.key);
    EXPECT_EQ(clicks, 1) << "not interactable: nothing";
    button.interactable = true;
    button.gameObject().SetActive(false);
    Tap(c.key);
    EXPECT_EQ(clicks, 1) << "hidden: nothing";
    button.gameObject().SetActive(true);
    if (shown) shown->SetActive(false);
    button.onClick.RemoveAllListeners();
    button.onClick.bindings = bound;
    Frames(1);
  }
}

// The narration box and the game-over panel cover the game's controls, so
// E and Space turn the page or retry, and never also use the hand.
TEST_F(ControlKeysTest, ACoveredControlDoesNotTakeTheKey) {
  StartPlay();
  Button& hand = Get<Button>("Hud/GameUI/HandButton");
  hand.onClick.bindings.clear();
  int uses = 0;
  hand.onClick.AddListener([&] { ++uses; });
  for (const char* cover : {"Story/Next", "GameOverCanvas"}) {
    SCOPED_TRACE(cover);
    for (GameObject* o = Find(cover); o; o = o->parent()) o->SetActive(true);
    if (std::string(cover) == "GameOverCanvas") Find("GameOverCanvas/Panel")->SetActive(true);
    Frames(1);
    Tap(VirtualInput::kHand);
    EXPECT_EQ(uses, 0);
    Find(cover)->SetActive(false);
    Frames(1);
  }
  Tap(VirtualInput::kHand);
  EXPECT_EQ(uses, 1) << "uncovered again";
}

// The opening read with Space alone and the game-over screen left with it:
// the keys do the whole job of the taps.
TEST_F(ControlKeysTest, TheOpeningIsReadAndSkippedByKeys) {
  ASSERT_TRUE(RunUntil(
      [&] {
        if (!Paused()) return true;
        Tap(VirtualInput::kConfirm);
        return false;
      },
      240))
      << "Space alone never got through the opening";
  Load();
  ASSERT_TRUE(RunUntil(
      [&] {
        if (!Paused()) return true;
        if (Shown("Story/Skip")) Tap(VirtualInput::kPause);
        return false;
      },
      240))
      << "Esc never skipped the opening";
}

// One press skips the whole opening, from its first second: Esc, Enter or a
// tap on the skip control hands over control at once, the box taken, the
// world running; and the light lost nothing while the opening was up.
TEST_F(ControlKeysTest, OnePressFromTheFirstSecondSkipsTheWholeOpening) {
  struct Way {
    const char* name;
    VirtualInput::Button key;  // kButtonCount: a tap on the control
  };
  for (const Way& w : {Way{"Esc", VirtualInput::kPause}, Way{"Enter", VirtualInput::kSkip},
                       Way{"tap", VirtualInput::kButtonCount}}) {
    SCOPED_TRACE(w.name);
    Load();
    Seconds(1);
    ASSERT_TRUE(Paused());
    ASSERT_TRUE(Shown("Story/Skip")) << "the skip control is offered from the first second";
    if (w.key == VirtualInput::kButtonCount)
      ASSERT_TRUE(EventSystem::Of(*engine.scene()).TapObject(*Find("Story/Skip")));
    else
      Tap(w.key);
    Frames(1);
    EXPECT_FALSE(Paused()) << "one press, and play begins";
    EXPECT_TRUE(Shown("Hud/GameUI"));
    EXPECT_FALSE(Shown("Story/Skip"));
    EXPECT_FALSE(Shown("Story/Frame"));
    EXPECT_FALSE(Shown("Level/Box")) << "the box was taken";
    EXPECT_FALSE(Shown("Player/Camera/BoxInHand"));
    EXPECT_FALSE(Get<Animator>("Player/Camera").enabled()) << "the camera is the player's";
    // Standing and looking ahead, not left where the wake-up had it a second
    // in (on the floor, staring at the ceiling, tilted, wide-angled).
    Seconds(1);
    const Transform& cam = Find("Player/Camera")->transform();
    const Vec3 e = cam.localEulerAngles();
    auto offLevel = [](float deg) { return std::min(deg, 360 - deg); };
    EXPECT_LT(offLevel(e.x), 5.f) << "pitch " << e.x;
    EXPECT_LT(offLevel(e.z), 1.f) << "roll " << e.z;
    EXPECT_GT(cam.localPosition().y, 1.4f) << "standing";
    EXPECT_NEAR(Get<Camera>("Player/Camera").fieldOfView, 60.f, 0.5f);
    Seconds(12);
    EXPECT_FALSE(Paused()) << "nothing of the opening comes back later";
    EXPECT_FALSE(Shown("Story/Frame"));
    EXPECT_TRUE(Shown("Hud/GameUI"));
  }
}

// Esc (Start) opens the game's menu in play and closes it again; the menu
// answers to the walking keys and the hand; during the opening, Esc skips
// and the menu stays shut.
TEST_F(ControlKeysTest, EscOpensTheMenuInPlayAndClosesIt) {
  ASSERT_TRUE(RunUntil([&] { return Shown("Story/Skip"); }, 30));
  Tap(VirtualInput::kPause);
  Frames(2);
  EXPECT_FALSE(Shown("MenuCanvas/Panel")) << "during the opening Esc skips, and only that";
  StartPlay();
  ASSERT_FALSE(Paused());
  Tap(VirtualInput::kPause);
  Frames(2);
  ASSERT_TRUE(Shown("MenuCanvas/Panel")) << "Esc opens the menu";
  EXPECT_TRUE(Paused()) << "and the menu stops the world";
  // Down the page to the language buttons, right to English, and back.
  for (int i = 0; i < 3; ++i) {
    keys().SetKeyStick({0, -1});
    Frames(1);
    keys().SetKeyStick({0, 0});
    Frames(1);
  }
  EXPECT_EQ(Get<SettingsPanel>("MenuCanvas/Panel").focusRow(), 4)
      << "past the three sliders and the test picture to the language buttons";
  Tap(VirtualInput::kPause);
  Frames(2);
  EXPECT_FALSE(Shown("MenuCanvas/Panel")) << "Esc again closes it";
  EXPECT_FALSE(Paused()) << "and play goes on";
}

struct RunOrder {
  const char* name;
  bool shiftFirst;
};

class HoldToRunTest : public ControlKeysTest, public testing::WithParamInterface<RunOrder> {};

// Holding the run key while walking runs, letting go walks, in both orders;
// stopping ends the run, and walking on with the key still held runs again.
TEST_P(HoldToRunTest, RunsWhileTheKeyIsHeld) {
  StartPlay();
  if (GetParam().shiftFirst) {
    Key(VirtualInput::kRun, true);
    Frames(5);
    EXPECT_FALSE(player->running()) << "standing still is no run";
    Walk({0, 1});
  } else {
    Walk({0, 1});
    Frames(5);
    EXPECT_FALSE(player->running());
    Key(VirtualInput::kRun, true);
  }
  Frames(2);
  EXPECT_TRUE(player->running());
  EXPECT_FLOAT_EQ(player->maxSpeed, player->runSpeed);
  Walk({0, 0});
  Frames(2);
  EXPECT_FALSE(player->running()) << "standing still ends the run";
  Walk({1, 0});
  Frames(2);
  EXPECT_TRUE(player->running()) << "the key still held: moving on runs again";
  Key(VirtualInput::kRun, false);
  Frames(1);
  EXPECT_FALSE(player->running()) << "letting go walks";
  EXPECT_FLOAT_EQ(player->maxSpeed, player->defaultSpeed);
  Frames(30);
  EXPECT_FALSE(player->running());
  Walk({0, 0});
}

INSTANTIATE_TEST_SUITE_P(BothOrders, HoldToRunTest,
                         testing::Values(RunOrder{"ShiftThenWalk", true}, RunOrder{"WalkThenShift", false}),
                         [](const testing::TestParamInfo<RunOrder>& p) { return std::string(p.param.name); });

// The on-screen run button still toggles (a finger cannot hold it while it
// steers), and the key held while seated stands the player up to run.
TEST_F(ControlKeysTest, TheTouchRunButtonStillTogglesAndTheKeyStandsUp) {
  StartPlay();
  Walk({0, 1});
  ASSERT_TRUE(events().TapPath("Hud/GameUI/RunButton"));
  Frames(30);
  EXPECT_TRUE(player->running()) << "a tap runs without holding anything";
  ASSERT_TRUE(events().TapPath("Hud/GameUI/SitButton"));
  Frames(2);
  EXPECT_TRUE(player->sitting());
  Key(VirtualInput::kRun, true);
  Frames(2);
  EXPECT_TRUE(player->running());
  EXPECT_FALSE(player->sitting());
  Key(VirtualInput::kRun, false);
  Walk({0, 0});
}

}  // namespace
}  // namespace ky::test

namespace ky::test {
namespace {

enum class By { Touch, Keys, Pad };
struct HoldCase {
  const char* option;  // the setting
  bool run;            // run, else crouch
  By by;
  int mode;            // 0 hold, 1 toggle
};

class HoldOrToggleTest : public ControlKeysTest, public testing::WithParamInterface<HoldCase> {
 protected:
  bool On() const { return GetParam().run ? player->running() : player->sitting(); }
  void Press(bool down) {
    const HoldCase& c = GetParam();
    if (c.by == By::Touch) {
      RectTransform& rt = Get<RectTransform>(c.run ? "Hud/GameUI/RunButton" : "Hud/GameUI/SitButton");
      const Vec2 at = events().ScreenPointOf(rt);
      if (down)
        events().PointerDown(3, at);
      else
        events().PointerUp(3, at);
      Frames(2);
      return;
    }
    keys().BeginFrame();
    keys().SetButton(c.run ? VirtualInput::kRun : VirtualInput::kCrouch, down,
                     c.by == By::Pad ? VirtualInput::Device::Pad : VirtualInput::Device::Keys);
    Frames(1);
    keys().BeginFrame();
    Frames(1);
  }
};

// Each way of playing has its own choice: held, the run (crouch) lasts
// while the control is; toggled, a press starts it and the next ends it.
TEST_P(HoldOrToggleTest, RunAndCrouchFollowTheirSettingForEachWayOfPlaying) {
  const HoldCase& c = GetParam();
  StartPlay();
  SetOption(engine, c.option, static_cast<float>(c.mode));
  // The other ways keep the opposite setting, so a mix-up shows.
  for (const char* other : {"runTouch", "runKeys", "runPad", "crouchTouch", "crouchKeys", "crouchPad"})
    if (std::string(other) != c.option) SetOption(engine, other, static_cast<float>(1 - c.mode));
  if (c.run) Walk({0, 1});
  Frames(5);
  ASSERT_FALSE(On());
  Press(true);
  // A tap on the screen toggles when it ends, a key when it goes down.
  const bool atOnce = c.mode == 0 || c.by != By::Touch;
  EXPECT_EQ(On(), atOnce) << "pressed";
  Frames(10);
  EXPECT_EQ(On(), atOnce) << "still pressed";
  Press(false);
  EXPECT_EQ(On(), c.mode == 1) << "let go";
  if (c.mode == 1) {
    Press(true);
    Press(false);
    EXPECT_FALSE(On()) << "the second press ends it";
  }
  keys().SetKeyStick({0, 0});
}

INSTANTIATE_TEST_SUITE_P(
    Ways, HoldOrToggleTest,
    testing::Values(HoldCase{"runTouch", true, By::Touch, 0}, HoldCase{"runTouch", true, By::Touch, 1},
                    HoldCase{"runKeys", true, By::Keys, 0}, HoldCase{"runKeys", true, By::Keys, 1},
                    HoldCase{"runPad", true, By::Pad, 0}, HoldCase{"runPad", true, By::Pad, 1},
                    HoldCase{"crouchTouch", false, By::Touch, 0}, HoldCase{"crouchTouch", false, By::Touch, 1},
                    HoldCase{"crouchKeys", false, By::Keys, 0}, HoldCase{"crouchKeys", false, By::Keys, 1},
                    HoldCase{"crouchPad", false, By::Pad, 0}, HoldCase{"crouchPad", false, By::Pad, 1}),
    [](const testing::TestParamInfo<HoldCase>& p) {
      return std::string(p.param.option) + (p.param.mode == 0 ? "Hold" : "Toggle");
    });

}  // namespace
}  // namespace ky::test

namespace ky::test {
namespace {

// The help overlay names each control's keys and buttons as they are bound
// now, and follows a rebinding while it is open.
TEST_F(ControlKeysTest, TheHelpShowsTheCurrentBindings) {
  StartPlay();
  ASSERT_TRUE(Press("Hud/GameUI/Help"));
  Frames(2);
  Text& run = Get<Text>("GadgetsCanvas/Help/RunText");
  Text& walk = Get<Text>("GadgetsCanvas/Help/MoveText");
  EXPECT_NE(run.text.find("[Shift / RB L3]"), std::string::npos) << run.text;
  EXPECT_NE(walk.text.find("[WASD]"), std::string::npos) << walk.text;
  ASSERT_TRUE(Rebind(engine, InputBindings::kRun, false, 0, SDL_SCANCODE_Q));
  EXPECT_NE(run.text.find("[Q / RB L3]"), std::string::npos) << run.text;
  EXPECT_EQ(run.text.find("Shift"), std::string::npos) << "the old key is gone: " << run.text;
}

}  // namespace
}  // namespace ky::test
