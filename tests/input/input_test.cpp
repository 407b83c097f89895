// SDL events into pointers, virtual controls and the UI, without a window:
// events are built by hand and handed to SdlInput as the window loop would.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input_module.h"
#include "platform/input/sdl_input.h"
#include "platform/input/virtual_input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_module.h"
#include "platform/view/camera.h"

namespace ky {
namespace {

// Feeds hand-built SDL events to one SdlInput and keeps both results: the pointer events it sends
// to the sink, and the sticks and buttons it sets in virt. virt is declared first because input is
// constructed from it.
struct InputFixture : ::testing::Test {
  VirtualInput virt;
  SdlInput input{virt};
  std::vector<PointerEvent> events;
  void SetUp() override {
    // A window of 640x360 points drawn at 1280x720 pixels (a HiDPI screen).
    input.SetScreen(640, 360, 1280, 720);
    // Stores a copy of each event, so a test can look at the whole sequence afterwards.
    input.SetPointerSink([this](const PointerEvent& e) { events.push_back(e); });
  }
  // x and y are window points counted from the top left, as SDL reports them. Motion and button
  // events keep them in different members of the SDL_Event union, hence the two branches. which is
  // the mouse's id; SDL_TOUCH_MOUSEID marks a mouse event that SDL made from a touch.
  void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.which = which;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.which = which;
    }
    input.HandleEvent(e);
  }
  // x and y are fractions of the window from 0 to 1, with y growing downwards. id is SDL's own
  // number for the finger, not the pointer id that the UI sees.
  void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    input.HandleEvent(e);
  }
  // While a key stays down SDL keeps sending SDL_KEYDOWN with the repeat flag set; repeat imitates
  // that.
  void Key(Uint32 type, SDL_Scancode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    input.HandleEvent(e);
  }
  // The second argument is an axis for motion events and a button otherwise; value matters only
  // for an axis.
  void Pad(Uint32 type, Uint8 buttonOrAxis, Sint16 value = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_CONTROLLERAXISMOTION) {
      e.caxis.axis = buttonOrAxis;
      e.caxis.value = value;
    } else {
      e.cbutton.button = buttonOrAxis;
    }
    input.HandleEvent(e);
  }
};

TEST_F(InputFixture, MouseIsOnePointerInPixelsWithYUp) {
  Mouse(SDL_MOUSEMOTION, 10, 10);  // hover: a move that is not pressed
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 50);
  Mouse(SDL_MOUSEMOTION, 110, 40);
  Mouse(SDL_MOUSEBUTTONUP, 110, 40);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_FALSE(events[0].pressed);
  EXPECT_EQ(events[1].type, PointerEvent::Type::Down);
  EXPECT_EQ(events[1].pointerId, kMousePointer);
  EXPECT_FALSE(events[1].touch);
  // x is 100 * 2 = 200 and y is 720 - 50 * 2 = 620.
  EXPECT_EQ(events[1].position, Vec2(200, 620));  // 2x pixels, flipped
  EXPECT_EQ(events[2].type, PointerEvent::Type::Move);
  EXPECT_TRUE(events[2].pressed);
  // The mouse went from (200, 620) to (220, 640) in pixels. Its window y fell from 50 to 40, which
  // is a move up and so a positive delta.
  EXPECT_EQ(events[2].delta, Vec2(20, 20));
  EXPECT_EQ(events[3].type, PointerEvent::Type::Up);
  EXPECT_EQ(virt.touchCount(), 0);  // a mouse is not a touch
}

TEST_F(InputFixture, TouchesAreSeparatePointersAndNeverTheMouse) {
  Finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f);
  Finger(SDL_FINGERDOWN, 91, 0.75f, 0.25f);
  EXPECT_EQ(virt.touchCount(), 2);
  Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID);  // SDL's copy of a touch: ignored
  Finger(SDL_FINGERMOTION, 91, 0.8f, 0.25f);
  Finger(SDL_FINGERUP, 77, 0.25f, 0.5f);
  EXPECT_EQ(virt.touchCount(), 1);
  Finger(SDL_FINGERDOWN, 12, 0.5f, 0.5f);  // takes the freed id 0
  // Two landings, one move, one lift and one more landing; the mouse copy of a touch adds nothing.
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].pointerId, 0);
  EXPECT_TRUE(events[0].touch);
  // 0.25 * 1280 = 320, and (1 - 0.5) * 720 = 360 after the flip.
  EXPECT_EQ(events[0].position, Vec2(320, 360));
  EXPECT_EQ(events[1].pointerId, 1);
  EXPECT_EQ(events[1].position, Vec2(960, 540));
  EXPECT_EQ(events[2].type, PointerEvent::Type::Move);
  EXPECT_EQ(events[2].pointerId, 1);
  // 0.05 of the 1280 pixel width is 64; the tolerance allows for float rounding.
  EXPECT_NEAR(events[2].delta.x, 64, 1e-3);
  EXPECT_EQ(events[3].type, PointerEvent::Type::Up);
  EXPECT_EQ(events[3].pointerId, 0);
  // Finger 91 kept pointer 1 throughout, so the new finger gets the free 0 and the two cannot be
  // mixed up.
  EXPECT_EQ(events[4].pointerId, 0);
  // A move or lift of a finger that never landed is dropped.
  Finger(SDL_FINGERUP, 5, 0.1f, 0.1f);
  EXPECT_EQ(events.size(), 5u);
}

TEST_F(InputFixture, KeysMakeAStickAndNamedButtonsWithEdges) {
  Key(SDL_KEYDOWN, SDL_SCANCODE_W);
  Key(SDL_KEYDOWN, SDL_SCANCODE_D);
  // Up and right together would be (1, 1), which is longer than 1; scaled to unit length each part
  // is 1/√2, about 0.7071.
  EXPECT_NEAR(virt.stick().x, 0.7071f, 1e-3);
  EXPECT_NEAR(virt.stick().y, 0.7071f, 1e-3);
  Key(SDL_KEYDOWN, SDL_SCANCODE_S);  // W and S cancel
  EXPECT_EQ(virt.stick(), Vec2(1, 0));
  Key(SDL_KEYUP, SDL_SCANCODE_D);
  Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT);
  // W and S are still down and cancel, so only the left arrow counts. They stay down for the rest
  // of the test, which looks only at buttons from here on.
  EXPECT_EQ(virt.stick(), Vec2(-1, 0));

  // Pressed and Released report changes within the current frame, and BeginFrame starts a new one;
  // Held lasts across frames.
  input.BeginFrame();
  Key(SDL_KEYDOWN, SDL_SCANCODE_E);
  EXPECT_TRUE(virt.Pressed("hand"));
  EXPECT_TRUE(virt.Held(VirtualInput::kHand));
  Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);  // the second key for the same button
  Key(SDL_KEYDOWN, SDL_SCANCODE_E, true);  // key repeat is no new press
  input.BeginFrame();
  EXPECT_FALSE(virt.Pressed("hand"));
  Key(SDL_KEYUP, SDL_SCANCODE_E);
  EXPECT_TRUE(virt.Held("hand"));  // Space still holds it
  Key(SDL_KEYUP, SDL_SCANCODE_SPACE);
  EXPECT_FALSE(virt.Held("hand"));
  // The release is reported when the last key holding the button comes up, not when E did.
  EXPECT_TRUE(virt.Released(VirtualInput::kHand));

  struct Case {
    SDL_Scancode key;
    const char* button;
  };
  for (Case c : {Case{SDL_SCANCODE_LSHIFT, "run"}, Case{SDL_SCANCODE_C, "crouch"}, Case{SDL_SCANCODE_LCTRL, "crouch"},
                 Case{SDL_SCANCODE_ESCAPE, "pause"}, Case{SDL_SCANCODE_H, "help"}, Case{SDL_SCANCODE_F, "battery"},
                 Case{SDL_SCANCODE_TAB, "inventory"}}) {
    // A new frame for each key, so Pressed can come only from this one. This matters for crouch,
    // which C and Left Ctrl press one after the other.
    input.BeginFrame();
    Key(SDL_KEYDOWN, c.key);
    EXPECT_TRUE(virt.Pressed(c.button)) << c.button;
    Key(SDL_KEYUP, c.key);
    EXPECT_FALSE(virt.Held(c.button)) << c.button;
  }
  // An unknown name reads as not held instead of failing.
  EXPECT_FALSE(virt.Held("no such button"));
}

TEST_F(InputFixture, LosingFocusLetsGoOfEverything) {
  Key(SDL_KEYDOWN, SDL_SCANCODE_W);
  Key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT);
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
  Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f);
  // Drops the two presses, so that only the events made by ReleaseAll are counted below.
  events.clear();
  // Puts the presses in an earlier frame, so the Released seen below belongs to the frame of
  // ReleaseAll.
  input.BeginFrame();
  input.ReleaseAll();
  EXPECT_EQ(virt.stick(), Vec2(0));
  EXPECT_FALSE(virt.Held("run"));
  EXPECT_TRUE(virt.Released(VirtualInput::kRun));
  EXPECT_EQ(virt.touchCount(), 0);
  ASSERT_EQ(events.size(), 2u);  // the mouse and the finger come up where they were
  EXPECT_EQ(events[0].type, PointerEvent::Type::Up);
  // The mouse was pressed at (100, 100) in points: 100 * 2 = 200 and 720 - 100 * 2 = 520.
  EXPECT_EQ(events[0].position, Vec2(200, 520));
  EXPECT_EQ(events[1].pointerId, 0);
  // A key released after the focus came back makes no second release.
  input.BeginFrame();
  // Run was already let go by ReleaseAll, so the late key-up finds nothing held and must not
  // report a second release.
  Key(SDL_KEYUP, SDL_SCANCODE_LSHIFT);
  EXPECT_FALSE(virt.Released(VirtualInput::kRun));
}

TEST_F(InputFixture, GamepadSticksAndButtons) {
  // SDL's vertical axis is negative when pushed forward, while the virtual stick's y is positive,
  // so the sign is turned.
  Pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTY, -32767);  // pushed forward
  EXPECT_NEAR(virt.stick().y, 1, 1e-4);
  Pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTY, -3000);  // inside the dead zone
  // 3000 of 32767 is about 0.09 of full travel. The comparison is exact: inside the dead zone the
  // stick gives zero, not a small drift.
  EXPECT_EQ(virt.stick(), Vec2(0));
  Pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
  EXPECT_NEAR(virt.look().x, 1, 1e-4);
  // Keys and the pad add up, never past unit length.
  Key(SDL_KEYDOWN, SDL_SCANCODE_D);
  Pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  // D and the pad each give 1 to the right; their sum of 2 is cut back to length 1.
  EXPECT_NEAR(glm::length(virt.stick()), 1, 1e-4);
  Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(virt.Pressed("hand"));
  Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // the d-pad steps like keys
  // Takes away the key and the analog stick, so that the d-pad alone is left to explain the (0,
  // -1) below.
  Key(SDL_KEYUP, SDL_SCANCODE_D);
  Pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTX, 0);
  Pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTY, 0);
  EXPECT_EQ(virt.stick(), Vec2(0, -1));
  Pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(virt.stick(), Vec2(0));
  Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START);
  EXPECT_TRUE(virt.Held("pause"));
  Pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_START);
  EXPECT_FALSE(virt.Held("pause"));
}

// Every key and gamepad button the README lists, and exactly the virtual
// buttons it holds: a key that holds too much presses two controls at once.
TEST_F(InputFixture, EveryKeyAndPadButtonHoldsExactlyItsVirtualButtons) {
  using V = VirtualInput;
  struct KeyCase {
    SDL_Scancode key;
    std::vector<V::Button> holds;
  };
  // An empty list means the key must hold no virtual button at all: W moves the stick, and F11 is
  // not among the virtual buttons.
  const std::vector<KeyCase> keys = {
      {SDL_SCANCODE_E, {V::kHand, V::kConfirm}},      {SDL_SCANCODE_SPACE, {V::kHand, V::kConfirm}},
      {SDL_SCANCODE_RETURN, {V::kConfirm, V::kSkip}}, {SDL_SCANCODE_KP_ENTER, {V::kConfirm, V::kSkip}},
      {SDL_SCANCODE_LSHIFT, {V::kRun}},               {SDL_SCANCODE_RSHIFT, {V::kRun}},
      {SDL_SCANCODE_C, {V::kCrouch}},                 {SDL_SCANCODE_LCTRL, {V::kCrouch}},
      {SDL_SCANCODE_RCTRL, {V::kCrouch}},             {SDL_SCANCODE_ESCAPE, {V::kPause}},
      {SDL_SCANCODE_H, {V::kHelp}},                   {SDL_SCANCODE_F, {V::kBattery}},
      {SDL_SCANCODE_I, {V::kInventory}},              {SDL_SCANCODE_TAB, {V::kInventory}},
      {SDL_SCANCODE_F2, {V::kFrames}},                {SDL_SCANCODE_F3, {V::kDebug}},
      {SDL_SCANCODE_W, {}},                           {SDL_SCANCODE_F11, {}},
  };
  // Walks through all the virtual buttons and not just the expected ones, so a key that holds one
  // too many fails as well as one that holds too few.
  auto check = [&](const std::vector<V::Button>& holds, const std::string& what) {
    for (int b = 0; b < V::kButtonCount; ++b) {
      bool want = std::find(holds.begin(), holds.end(), b) != holds.end();
      EXPECT_EQ(virt.Held(static_cast<V::Button>(b)), want) << what << " / " << V::ButtonName(static_cast<V::Button>(b));
    }
  };
  for (const KeyCase& c : keys) {
    Key(SDL_KEYDOWN, c.key);
    check(c.holds, SDL_GetScancodeName(c.key));
    Key(SDL_KEYUP, c.key);
    // With an empty list every button must be up again, so nothing left over from this key can
    // affect the next.
    check({}, std::string(SDL_GetScancodeName(c.key)) + " released");
  }
  struct PadCase {
    SDL_GameControllerButton pad;
    std::vector<V::Button> holds;
  };
  const std::vector<PadCase> pads = {
      {SDL_CONTROLLER_BUTTON_A, {V::kHand, V::kConfirm}},
      {SDL_CONTROLLER_BUTTON_B, {V::kCrouch}},
      {SDL_CONTROLLER_BUTTON_X, {V::kInventory}},
      {SDL_CONTROLLER_BUTTON_Y, {V::kBattery}},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, {V::kRun}},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, {V::kRun}},
      {SDL_CONTROLLER_BUTTON_START, {V::kPause}},
      {SDL_CONTROLLER_BUTTON_BACK, {V::kHelp}},
  };
  for (const PadCase& c : pads) {
    Pad(SDL_CONTROLLERBUTTONDOWN, static_cast<Uint8>(c.pad));
    check(c.holds, SDL_GameControllerGetStringForButton(c.pad));
    Pad(SDL_CONTROLLERBUTTONUP, static_cast<Uint8>(c.pad));
    check({}, std::string(SDL_GameControllerGetStringForButton(c.pad)) + " released");
  }
}

// A rebound key feeds its action at once and the old one nothing; while a
// binding is chosen keys feed nothing but are recorded; the reset restores.
TEST_F(InputFixture, ReboundKeysAndButtonsFeedTheirActions) {
  using V = VirtualInput;
  using B = InputBindings;
  // The second argument tells a keyboard key (false) from a gamepad button (true). G takes the
  // place of E here, which is why E no longer works the hand further down.
  ASSERT_TRUE(virt.bindings.Bind(B::kHand, false, 0, SDL_SCANCODE_G));
  // A button that already belongs to another action is refused. The same call succeeds three lines
  // on, once the battery has moved to the left shoulder and Y is free.
  ASSERT_TRUE(virt.bindings.Bind(B::kWalkForward, true, 1, SDL_CONTROLLER_BUTTON_Y) == false)
      << "Y is the battery's";
  ASSERT_TRUE(virt.bindings.Bind(B::kBattery, true, 0, SDL_CONTROLLER_BUTTON_LEFTSHOULDER));
  ASSERT_TRUE(virt.bindings.Bind(B::kWalkForward, true, 1, SDL_CONTROLLER_BUTTON_Y)) << "free now";
  // X is not the obstacle here: this action takes no gamepad button at all.
  EXPECT_FALSE(virt.bindings.Bind(B::kFrames, true, 0, SDL_CONTROLLER_BUTTON_X)) << "no gamepad button for it";
  Key(SDL_KEYDOWN, SDL_SCANCODE_G);
  EXPECT_TRUE(virt.Held(V::kHand));
  // Only the hand was bound to G, yet confirm is held too, so rebinding the hand moves both.
  EXPECT_TRUE(virt.Held(V::kConfirm)) << "the next line follows the hand's keys";
  Key(SDL_KEYUP, SDL_SCANCODE_G);
  Key(SDL_KEYDOWN, SDL_SCANCODE_E);
  EXPECT_FALSE(virt.Held(V::kHand));
  Key(SDL_KEYUP, SDL_SCANCODE_E);
  Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_Y);
  // Y now walks forward and no longer reaches the battery.
  EXPECT_EQ(virt.stick(), Vec2(0, 1));
  EXPECT_FALSE(virt.Held(V::kBattery));
  // The device is remembered for each virtual button: the hand was last pressed by G, and the pad
  // press just made for walking does not change that.
  EXPECT_EQ(virt.pressedBy(V::kHand), V::Device::Keys);
  Pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_Y);
  Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  EXPECT_TRUE(virt.Held(V::kBattery));
  EXPECT_EQ(virt.pressedBy(V::kBattery), V::Device::Pad);
  Pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);

  // While listening is set, key presses are recorded for keyDown() and do not reach the virtual
  // buttons.
  virt.listening = true;
  virt.BeginFrame();
  Key(SDL_KEYDOWN, SDL_SCANCODE_RSHIFT);
  EXPECT_FALSE(virt.Held(V::kRun)) << "a key being bound presses nothing";
  // Right Shift is reported under Left Shift's code, so a binding to Shift does not depend on
  // which of the two was pressed.
  EXPECT_EQ(virt.keyDown(), SDL_SCANCODE_LSHIFT) << "recorded as the one Shift";
  Key(SDL_KEYUP, SDL_SCANCODE_RSHIFT);
  virt.listening = false;

  // Restores the default bindings. Listening has to be off by now, or E would be recorded and the
  // hand would not be held.
  virt.bindings.Reset();
  Key(SDL_KEYDOWN, SDL_SCANCODE_E);
  EXPECT_TRUE(virt.Held(V::kHand));
  Key(SDL_KEYUP, SDL_SCANCODE_E);
}

// The README's controls table, key by key: every key and gamepad button it
// names for an on-screen control holds that control's virtual button.
TEST_F(InputFixture, TheReadmesControlsTableIsTrue) {
  std::ifstream in(std::string(KURAYAMI_SOURCE_DIR) + "/README.md");
  ASSERT_TRUE(in) << "README.md";
  using V = VirtualInput;
  // The table's actions, by how their row begins; rows not here are handled
  // outside the virtual buttons (walking, looking, the window's own keys).
  const std::vector<std::pair<std::string, V::Button>> actions = {
      {"Hand", V::kHand},         {"Run", V::kRun},          {"Crouch", V::kCrouch}, {"Next line", V::kConfirm},
      {"Skip the opening", V::kPause}, {"Pause", V::kPause}, {"Help", V::kHelp}, {"Battery", V::kBattery},
      {"Inventory", V::kInventory}, {"Frame counter", V::kFrames},
      {"Debug view", V::kDebug}};
  // Turns the README's short key names into those SDL_GetScancodeFromName knows; any other name is
  // passed on as written.
  const std::vector<std::pair<std::string, std::string>> keyNames = {
      {"Shift", "Left Shift"}, {"Ctrl", "Left Ctrl"}, {"Enter", "Return"}, {"Esc", "Escape"}};
  // The README's words for gamepad buttons. A name that is not listed here fails the test below,
  // so a new wording in the table needs an entry.
  const std::vector<std::pair<std::string, SDL_GameControllerButton>> padNames = {
      {"A", SDL_CONTROLLER_BUTTON_A},          {"B", SDL_CONTROLLER_BUTTON_B},
      {"X", SDL_CONTROLLER_BUTTON_X},          {"Y", SDL_CONTROLLER_BUTTON_Y},
      {"Back", SDL_CONTROLLER_BUTTON_BACK},
      {"Start", SDL_CONTROLLER_BUTTON_START},  {"right shoulder", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
      {"left-stick click", SDL_CONTROLLER_BUTTON_LEFTSTICK}};
  // Cuts a table cell into its names: " E, Space " gives "E" and "Space". The added comma closes
  // the last name without a special case, and blank parts are dropped, so an empty cell gives an
  // empty list.
  auto split = [](const std::string& cell) {
    std::vector<std::string> out;
    std::string cur;
    for (char ch : cell + ",") {
      if (ch == ',') {
        while (!cur.empty() && cur.front() == ' ') cur.erase(cur.begin());
        while (!cur.empty() && cur.back() == ' ') cur.pop_back();
        if (!cur.empty()) out.push_back(cur);
        cur.clear();
      } else {
        cur += ch;
      }
    }
    return out;
  };
  int rows = 0;
  for (std::string line; std::getline(in, line);) {
    // rfind with position 0 is a starts-with test: only lines that open with a bar and a space are
    // read as table rows.
    if (line.rfind("| ", 0) != 0) continue;
    std::vector<std::string> cells;
    // Starts after the leading bar and takes the text up to each next one, so "| Run | Shift | B
    // |" gives " Run ", " Shift " and " B " with their spaces. Text after the last bar is no cell.
    for (std::size_t at = 1; at < line.size();) {
      std::size_t bar = line.find('|', at);
      if (bar == std::string::npos) break;
      cells.push_back(line.substr(at, bar - at));
      at = bar + 1;
    }
    // A row needs its action, its keys and its gamepad buttons, in that order.
    if (cells.size() < 3) continue;
    // The cells are untrimmed, so the name is matched after one space. It is only a prefix, which
    // lets a row say more after the name.
    const auto action = std::find_if(actions.begin(), actions.end(),
                                     [&](const auto& a) { return cells[0].rfind(" " + a.first, 0) == 0; });
    if (action == actions.end()) continue;
    ++rows;
    SCOPED_TRACE(cells[0]);
    // Taken by value because the name may be replaced by SDL's. None of the replacements is itself
    // a name on the left of keyNames, so going on through the list cannot change it twice.
    for (std::string key : split(cells[1])) {
      for (const auto& [shown, sdl] : keyNames)
        if (key == shown) key = sdl;
      SDL_Scancode code = SDL_GetScancodeFromName(key.c_str());
      // Stops here because SDL_SCANCODE_UNKNOWN means that SDL has no key of this name, and
      // pressing it would prove nothing.
      ASSERT_NE(code, SDL_SCANCODE_UNKNOWN) << "no key named " << key;
      Key(SDL_KEYDOWN, code);
      EXPECT_TRUE(virt.Held(action->second)) << key;
      // Let go before the next name is tried, so each key has to hold the button by itself.
      Key(SDL_KEYUP, code);
    }
    for (const std::string& pad : split(cells[2])) {
      const auto p = std::find_if(padNames.begin(), padNames.end(), [&](const auto& n) { return n.first == pad; });
      ASSERT_NE(p, padNames.end()) << "no gamepad button named " << pad;
      Pad(SDL_CONTROLLERBUTTONDOWN, static_cast<Uint8>(p->second));
      EXPECT_TRUE(virt.Held(action->second)) << pad;
      Pad(SDL_CONTROLLERBUTTONUP, static_cast<Uint8>(p->second));
    }
  }
  // Guards against a loop that matched too little: a missing or renamed row is skipped above
  // without a failure and shows only in this count.
  EXPECT_EQ(rows, static_cast<int>(actions.size())) << "every control's row is in the table";
}

// ---- Input into the UI ----


// A 1280x720 screen with one 200x100 button in the middle of an overlay canvas.
struct UiInputFixture : InputFixture {
  // log and registry are declared before engine because it is constructed from them; members are
  // built in this order and destroyed in reverse.
  CaptureLog log;
  ComponentRegistry registry;
  Engine engine{log, registry};
  int clicks = 0;
  // Replaces the base SetUp without calling it, so pointer events go to the engine's UI and the
  // events list stays empty.
  void SetUp() override {
    RegisterUiComponents(registry);
    RegisterCameraComponent(registry);
    InstallUi(engine);
    engine.screen = {1280, 720};
    auto scene = engine.NewScene("S");
    GameObject& canvas = scene->CreateObject("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    GameObject& b = scene->CreateObject("Button", &canvas);
    auto* rt = b.AddComponent<RectTransform>();
    // 300 / 1.5 = 200 and 150 / 1.5 = 100, so the button covers x 540 to 740 and y 310 to 410 in
    // pixels.
    rt->sizeDelta = {300, 150};  // canvas units: 200x100 pixels at this screen's scale
    b.AddComponent<Image>();
    b.AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
    engine.SetScene(std::move(scene));
    ASSERT_TRUE(engine.Frame(1.0f / 60));
    // Points equal pixels here, unlike in the base fixture, so mouse coordinates need only the
    // vertical flip; (640, 360) is the middle either way.
    input.SetScreen(1280, 720, 1280, 720);
    input.SetPointerSink(UiPointerSink(engine));
  }
};

TEST_F(UiInputFixture, MousePressOnAButtonClicksItOnce) {
  Mouse(SDL_MOUSEMOTION, 640, 360);
  Mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
  EXPECT_EQ(clicks, 0);  // a click is on release
  // Released two pixels across and one down from the press but still on the button, so it counts
  // as a click.
  Mouse(SDL_MOUSEBUTTONUP, 642, 361);
  EXPECT_EQ(clicks, 1);
  Mouse(SDL_MOUSEBUTTONUP, 642, 361);  // a second release without a press: nothing
  EXPECT_EQ(clicks, 1);
  // Pressed on the button, released off it: no click.
  Mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
  // (100, 100) becomes (100, 620) after the flip, well clear of the button.
  Mouse(SDL_MOUSEMOTION, 100, 100);
  Mouse(SDL_MOUSEBUTTONUP, 100, 100);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiInputFixture, FingerTapClicksAndASecondFingerIsItsOwnPointer) {
  Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
  // Lands at about (64, 684) in pixels, outside the button.
  Finger(SDL_FINGERDOWN, 8, 0.05f, 0.05f);  // elsewhere, meanwhile
  EXPECT_EQ(EventSystem::Of(*engine.scene()).touchCount(), 2);
  Finger(SDL_FINGERUP, 8, 0.05f, 0.05f);
  // Lifting the second finger must neither click nor end the first finger's press, which is
  // completed only below.
  EXPECT_EQ(clicks, 0);
  Finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(EventSystem::Of(*engine.scene()).touchCount(), 0);
}

}  // namespace
}  // namespace ky
