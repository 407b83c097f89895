// Which keys and gamepad buttons do what: the player's own choice, two keys
// and two gamepad buttons for each action, with the game's defaults.
//
// Keys are SDL scancodes and pad buttons SDL game-controller buttons, kept
// as plain ints so the game can store and show them without SDL. The two
// Shift, Ctrl and Enter keys count as one each (a binding to Shift answers
// to either), so a key is named once and held once.
//
// One key or button does one thing: binding what another action (or the
// other slot of the same action) already holds is refused, and the holder
// named, so two actions never fight over a key. The narration's "next line"
// also takes the hand's keys and button, as it always has, without holding
// them: it answers where the hand does not (behind the narration box).
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace ky {

class InputBindings {
 public:
  enum Action {
    kWalkForward,
    kWalkBack,
    kWalkLeft,
    kWalkRight,
    kHand,
    kRun,
    kCrouch,
    kConfirm,  // the narration's next line, the retry (besides the hand's keys)
    kPause,    // the menu; skips the opening
    kHelp,
    kBattery,
    kInventory,
    kFrames,      // keys only, like the three below
    kFullscreen,
    kScreenshot,
    kDebug,
    kActionCount
  };
  static constexpr int kSlots = 2;
  static constexpr int kNone = -1;
  struct Binding {
    std::array<int, kSlots> keys{kNone, kNone};
    std::array<int, kSlots> pads{kNone, kNone};
  };
  // What holds a key or button: an action's slot (action kActionCount: none).
  struct Holder {
    Action action = kActionCount;
    bool pad = false;
    int slot = 0;
    explicit operator bool() const { return action != kActionCount; }
  };

  InputBindings() { Reset(); }

  // The action's name in the store ("walkForward", "hand", ...).
  static std::string_view ActionName(Action a);
  static const Binding& Default(Action a);
  // False for the desktop's own keys (frame counter, fullscreen, screenshot,
  // debug view), which have no gamepad button.
  static bool HasPad(Action a) { return a < kFrames; }
  // The one code a key counts as (right Shift as left Shift, ...).
  static int Canonical(int key);
  // While a binding is chosen: Backspace empties the slot, Esc gives up
  // choosing a gamepad button.
  static int ClearKey();
  static int CancelKey();

  const Binding& Get(Action a) const { return bindings_[a]; }
  int Code(Action a, bool pad, int slot) const;
  // What holds `code` (a key, or a pad button when `pad`), if anything.
  Holder HolderOf(bool pad, int code) const;
  // Puts `code` in the slot. Refused (false, nothing changed, `holder` set)
  // when another slot holds it; the slot's own code again is no change.
  bool Bind(Action a, bool pad, int slot, int code, Holder* holder = nullptr);
  // Empties a slot (kNone), or puts a code back without the check (loading).
  void Set(Action a, bool pad, int slot, int code);
  void Reset();

  // True when the key (or pad button) belongs to the action.
  bool Has(Action a, bool pad, int code) const;

 private:
  std::array<Binding, kActionCount> bindings_{};
};

// Short names for the settings and the help: "E", "Space", "Shift", "↑",
// "F2"; for a gamepad "A", "RB", "L3", "Start", "十字↑" (the d-pad, a
// string-table key like the game's other texts). Empty for kNone.
std::string KeyName(int key);
std::string PadButtonName(int button);

}  // namespace ky
