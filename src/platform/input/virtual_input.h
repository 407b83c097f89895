// Desktop and gamepad conveniences that feed the game's own on-screen
// controls; they never bypass them. The walking stick vector is read (and
// added) by the on-screen joystick, the look vector by the player's look,
// and the named buttons are polled by the on-screen button components.
// Which keys and buttons feed them is the player's (see InputBindings); by
// default:
//   "hand"  E, Space, gamepad A        "run"   Shift, gamepad right shoulder
//   "crouch" C, Ctrl, gamepad B        "pause" Esc, gamepad Start
//   "help"  H, gamepad Back            "battery" F, gamepad Y
//   "inventory" I, Tab, gamepad X      "debug" F3 (the debug view of colliders
//                                       and navigation, for level work)
//   "confirm" the hand's keys and Enter (the narration's next line, the
//             retry, a menu's choice)  "frames" F2 (the frame counter)
//   "skip"  Enter (a whole sequence skipped at once, beside its confirm)
// Headless runs and tests drive an instance directly.
#pragma once
#include <array>
#include <string_view>

#include "platform/core/math.h"
#include "platform/input/input_bindings.h"

namespace ky {

class VirtualInput {
 public:
  enum Button { kHand, kRun, kCrouch, kPause, kHelp, kBattery, kInventory, kDebug, kConfirm, kFrames, kSkip, kButtonCount };
  // What pressed a button last: a key or a gamepad button.
  enum class Device { Keys, Pad };

  // The player's keys and buttons; the backend reads them as it goes.
  InputBindings bindings;
  // While a binding is being chosen, keys and buttons feed nothing: the key
  // the player presses to bind is only recorded (keyDown, padDown), so it
  // does not also close the menu or press a control.
  bool listening = false;

  // The button's name as the game components ask for it ("hand", ...).
  static std::string_view ButtonName(Button b);
  // The button named `name`, or kButtonCount for an unknown name.
  static Button ButtonByName(std::string_view name);

  // The walking stick from keys and the gamepad's left stick; length <= 1.
  Vec2 stick() const;
  // The gamepad's right stick, each axis in -1..1 (0 inside its dead zone).
  Vec2 look() const { return look_; }
  // True while the button is held.
  bool Held(Button b) const { return held_[b]; }
  bool Held(std::string_view name) const;
  // True when the button went down (or up) since the last BeginFrame.
  bool Pressed(Button b) const { return pressed_[b]; }
  bool Pressed(std::string_view name) const;
  bool Released(Button b) const { return released_[b]; }
  // The device that pressed the button last.
  Device pressedBy(Button b) const { return device_[b]; }
  // The first key (or pad button) that went down since the last BeginFrame,
  // whatever it is bound to, or InputBindings::kNone: what a binding being
  // chosen takes.
  int keyDown() const { return keyDown_; }
  int padDown() const { return padDown_; }
  // Fingers on the touch screen (a mouse is not a touch).
  int touchCount() const { return touchCount_; }

  // ---- fed by the input backend (or a test) ----
  // Starts a new frame: forgets the presses and releases of the last one.
  void BeginFrame();
  void SetButton(Button b, bool held, Device by = Device::Keys);
  void KeyWentDown(int key) {
    if (keyDown_ == InputBindings::kNone) keyDown_ = key;
  }
  void PadWentDown(int button) {
    if (padDown_ == InputBindings::kNone) padDown_ = button;
  }
  // Stick from keys (each axis -1, 0 or 1) and from a gamepad (analogue).
  void SetKeyStick(Vec2 v) { keyStick_ = v; }
  void SetPadStick(Vec2 v) { padStick_ = v; }
  void SetLook(Vec2 v) { look_ = v; }
  void SetTouchCount(int n) { touchCount_ = n; }

 private:
  std::array<bool, kButtonCount> held_{}, pressed_{}, released_{};
  std::array<Device, kButtonCount> device_{};
  int keyDown_ = InputBindings::kNone, padDown_ = InputBindings::kNone;
  Vec2 keyStick_{0}, padStick_{0}, look_{0};
  int touchCount_ = 0;
};

}  // namespace ky
