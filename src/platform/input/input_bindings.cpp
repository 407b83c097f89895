/*
 * Holds the default table of keys and pad buttons and the lookups and edits over each action's
 * slots. Keyboard codes go through Canonical both when Set or Bind stores them and when HolderOf
 * or Has looks for them, so the two sides compare in one form; pad codes are used as they come.
 * Bind looks for another holder first and then writes through Set, which itself does no such
 * check. The two functions at the end turn codes into short labels.
 */
#include "platform/input/input_bindings.h"

#include <SDL2/SDL.h>

namespace ky {

namespace {
using B = InputBindings;

// Indexed by Action, so the order must follow the enum; a missing entry at the end would compile
// and give an empty name.
constexpr std::string_view kNames[B::kActionCount] = {
    "walkForward", "walkBack", "walkLeft", "walkRight", "hand",   "run",        "crouch",     "confirm",
    "pause",       "help",     "battery",  "inventory", "frames", "fullscreen", "screenshot", "debug"};

B::Binding Make(int k0, int k1, int p0, int p1) {
  B::Binding b;
  b.keys = {k0, k1};
  b.pads = {p0, p1};
  return b;
}

// One row for each Action, in enum order. Reset copies the rows as they are, so keys must already
// be in canonical form: a right Shift here would not match, since Has turns the asked key into
// left Shift. No code may appear twice, or two actions would start out sharing it.
const B::Binding kDefaults[B::kActionCount] = {
    Make(SDL_SCANCODE_W, SDL_SCANCODE_UP, SDL_CONTROLLER_BUTTON_DPAD_UP, B::kNone),
    Make(SDL_SCANCODE_S, SDL_SCANCODE_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN, B::kNone),
    Make(SDL_SCANCODE_A, SDL_SCANCODE_LEFT, SDL_CONTROLLER_BUTTON_DPAD_LEFT, B::kNone),
    Make(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, B::kNone),
    Make(SDL_SCANCODE_E, SDL_SCANCODE_SPACE, SDL_CONTROLLER_BUTTON_A, B::kNone),
    Make(SDL_SCANCODE_LSHIFT, B::kNone, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_LEFTSTICK),
    Make(SDL_SCANCODE_C, SDL_SCANCODE_LCTRL, SDL_CONTROLLER_BUTTON_B, B::kNone),
    Make(SDL_SCANCODE_RETURN, B::kNone, B::kNone, B::kNone),
    Make(SDL_SCANCODE_ESCAPE, B::kNone, SDL_CONTROLLER_BUTTON_START, B::kNone),
    Make(SDL_SCANCODE_H, B::kNone, SDL_CONTROLLER_BUTTON_BACK, B::kNone),
    Make(SDL_SCANCODE_F, B::kNone, SDL_CONTROLLER_BUTTON_Y, B::kNone),
    Make(SDL_SCANCODE_I, SDL_SCANCODE_TAB, SDL_CONTROLLER_BUTTON_X, B::kNone),
    Make(SDL_SCANCODE_F2, B::kNone, B::kNone, B::kNone),
    Make(SDL_SCANCODE_F11, B::kNone, B::kNone, B::kNone),
    Make(SDL_SCANCODE_F12, B::kNone, B::kNone, B::kNone),
    Make(SDL_SCANCODE_F3, B::kNone, B::kNone, B::kNone),
};
}  // namespace

std::string_view InputBindings::ActionName(Action a) { return a < kActionCount ? kNames[a] : std::string_view(); }

// An action past the end falls back to row 0, so the returned reference is valid for kActionCount
// too.
const InputBindings::Binding& InputBindings::Default(Action a) { return kDefaults[a < kActionCount ? a : 0]; }

// Applying it twice gives the same result as once, so callers may pass codes that were already
// folded.
int InputBindings::Canonical(int key) {
  switch (key) {
    case SDL_SCANCODE_RSHIFT: return SDL_SCANCODE_LSHIFT;
    case SDL_SCANCODE_RCTRL: return SDL_SCANCODE_LCTRL;
    case SDL_SCANCODE_RALT: return SDL_SCANCODE_LALT;
    case SDL_SCANCODE_KP_ENTER: return SDL_SCANCODE_RETURN;
    default: return key;
  }
}

int InputBindings::ClearKey() { return SDL_SCANCODE_BACKSPACE; }
int InputBindings::CancelKey() { return SDL_SCANCODE_ESCAPE; }

// A bad action or slot reads as kNone, the same as an empty slot.
int InputBindings::Code(Action a, bool pad, int slot) const {
  if (a >= kActionCount || slot < 0 || slot >= kSlots) return kNone;
  return (pad ? bindings_[a].pads : bindings_[a].keys)[static_cast<std::size_t>(slot)];
}

InputBindings::Holder InputBindings::HolderOf(bool pad, int code) const {
  // Empty slots store kNone, so without this check the search would report the first empty slot as
  // a holder.
  if (code == kNone) return {};
  if (!pad) code = Canonical(code);
  // The first match in action order, then slot order, wins; this matters when Set has put one code
  // in two places.
  for (int a = 0; a < kActionCount; ++a)
    for (int s = 0; s < kSlots; ++s)
      if (Code(static_cast<Action>(a), pad, s) == code) return {static_cast<Action>(a), pad, s};
  return {};
}

bool InputBindings::Bind(Action a, bool pad, int slot, int code, Holder* holder) {
  // These refusals leave `holder` untouched; it is filled in only on a conflict. A negative code
  // is refused as well, so emptying a slot has to go through Set.
  if (a >= kActionCount || slot < 0 || slot >= kSlots || code < 0 || (pad && !HasPad(a))) return false;
  if (!pad) code = Canonical(code);
  const Holder h = HolderOf(pad, code);
  // With the defaults, right Ctrl for kRun slot 1 becomes left Ctrl, is found in kCrouch slot 1
  // and is refused with that holder.
  if (h && !(h.action == a && h.slot == slot)) {
    if (holder) *holder = h;
    return false;
  }
  Set(a, pad, slot, code);
  return true;
}

void InputBindings::Set(Action a, bool pad, int slot, int code) {
  if (a >= kActionCount || slot < 0 || slot >= kSlots) return;
  (pad ? bindings_[a].pads : bindings_[a].keys)[static_cast<std::size_t>(slot)] =
      code < 0 ? kNone : (pad ? code : Canonical(code));
}

void InputBindings::Reset() {
  for (int a = 0; a < kActionCount; ++a) bindings_[static_cast<std::size_t>(a)] = kDefaults[a];
}

bool InputBindings::Has(Action a, bool pad, int code) const {
  // kNone must not match, or every action with an empty slot would seem to own it.
  if (a >= kActionCount || code == kNone) return false;
  if (!pad) code = Canonical(code);
  for (int c : pad ? bindings_[a].pads : bindings_[a].keys)
    if (c == code) return true;
  return false;
}

std::string KeyName(int key) {
  switch (key) {
    case InputBindings::kNone: return {};
    case SDL_SCANCODE_LSHIFT: return "Shift";
    case SDL_SCANCODE_LCTRL: return "Ctrl";
    case SDL_SCANCODE_LALT: return "Alt";
    case SDL_SCANCODE_RETURN: return "Enter";
    case SDL_SCANCODE_ESCAPE: return "Esc";
    case SDL_SCANCODE_UP: return "↑";
    case SDL_SCANCODE_DOWN: return "↓";
    case SDL_SCANCODE_LEFT: return "←";
    case SDL_SCANCODE_RIGHT: return "→";
    default: break;
  }
  // SDL gives an empty string for a scancode it has no name for; the number then stands in, so a
  // bound key still shows something.
  const char* n = SDL_GetScancodeName(static_cast<SDL_Scancode>(key));
  if (n && *n) return n;
  return "#" + std::to_string(key);
}

std::string PadButtonName(int button) {
  switch (button) {
    case InputBindings::kNone: return {};
    case SDL_CONTROLLER_BUTTON_A: return "A";
    case SDL_CONTROLLER_BUTTON_B: return "B";
    case SDL_CONTROLLER_BUTTON_X: return "X";
    case SDL_CONTROLLER_BUTTON_Y: return "Y";
    case SDL_CONTROLLER_BUTTON_BACK: return "Back";
    case SDL_CONTROLLER_BUTTON_GUIDE: return "Guide";
    case SDL_CONTROLLER_BUTTON_START: return "Start";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "L3";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "R3";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "LB";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "RB";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "十字↑";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "十字↓";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "十字←";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "十字→";
    default: return "#" + std::to_string(button);
  }
}

}  // namespace ky
