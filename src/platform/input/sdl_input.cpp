// Input backend on SDL2: mouse, touch fingers (multi-touch), keyboard and
// game controllers (SDL_GameController). Touch never doubles as the mouse:
// SDL's synthetic mouse events for touches are ignored.
#include "platform/input/sdl_input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

namespace ky {

namespace {
// Stick deflection, as a fraction of full travel, up to which the stick counts as centred.
constexpr float kStickDeadZone = 0.2f;

using Bindings = InputBindings;

// The actions whose keys and buttons feed each virtual button. The
// narration's next line answers to the hand's keys too; the whole-sequence
// skip only to its own.
struct Feed {
  VirtualInput::Button button;
  // A virtual button with one source repeats it in both fields, so UpdateButtons needs no special
  // case.
  Bindings::Action first, second;
};
// A held hand key raises kHand and kConfirm together, but not kSkip. The walking actions have no
// row because UpdateKeyStick turns them into a direction.
constexpr Feed kFeeds[] = {
    {VirtualInput::kHand, Bindings::kHand, Bindings::kHand},
    {VirtualInput::kRun, Bindings::kRun, Bindings::kRun},
    {VirtualInput::kCrouch, Bindings::kCrouch, Bindings::kCrouch},
    {VirtualInput::kPause, Bindings::kPause, Bindings::kPause},
    {VirtualInput::kHelp, Bindings::kHelp, Bindings::kHelp},
    {VirtualInput::kBattery, Bindings::kBattery, Bindings::kBattery},
    {VirtualInput::kInventory, Bindings::kInventory, Bindings::kInventory},
    {VirtualInput::kDebug, Bindings::kDebug, Bindings::kDebug},
    {VirtualInput::kConfirm, Bindings::kConfirm, Bindings::kHand},
    {VirtualInput::kFrames, Bindings::kFrames, Bindings::kFrames},
    {VirtualInput::kSkip, Bindings::kConfirm, Bindings::kConfirm},
};

// An axis value in -1..1 with a radial dead zone rescaled to start at 0.
Vec2 ShapeStick(Vec2 v) {
  // The length is shaped, not each axis, so the direction is kept: (0.6, 0) has length 0.6, scales
  // to 0.4 / 0.8 = 0.5 and gives (0.5, 0). A corner such as (1, 1) is cut to length 1.
  float len = std::sqrt(v.x * v.x + v.y * v.y);
  // Also keeps a centred stick from dividing by zero below.
  if (len <= kStickDeadZone) return Vec2(0);
  float scaled = std::min((len - kStickDeadZone) / (1 - kStickDeadZone), 1.0f);
  return v / len * scaled;
}

// The clamp matters at one end: -32768 / 32767 is slightly below -1.
float Axis(Sint16 v) { return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f); }
}  // namespace

SdlInput::~SdlInput() {
  for (auto* c : controllers_) SDL_GameControllerClose(c);
}

// Sizes are kept at 1 or more, so MouseToScreen can't divide by zero when a window reports no
// size.
void SdlInput::SetScreen(int ww, int wh, int pw, int ph) {
  winW_ = std::max(ww, 1);
  winH_ = std::max(wh, 1);
  pixW_ = std::max(pw, 1);
  pixH_ = std::max(ph, 1);
}

// With a 1280x720 window and 2560x1440 pixels, (100, 50) becomes (200, 1440 - 100) = (200, 1340).
Vec2 SdlInput::MouseToScreen(int x, int y) const {
  float sx = static_cast<float>(pixW_) / static_cast<float>(winW_);
  float sy = static_cast<float>(pixH_) / static_cast<float>(winH_);
  return {static_cast<float>(x) * sx, static_cast<float>(pixH_) - static_cast<float>(y) * sy};
}

void SdlInput::Emit(PointerEvent::Type type, int id, Vec2 pos, bool touch, bool pressed) {
  PointerEvent e;
  e.type = type;
  e.pointerId = id;
  e.position = pos;
  auto it = lastPos_.find(id);
  // A Down has no movement even if the pointer was seen elsewhere before. The old position has to
  // be read here, before the next line overwrites it.
  e.delta = (it != lastPos_.end() && type != PointerEvent::Type::Down) ? pos - it->second : Vec2(0);
  lastPos_[id] = pos;
  e.touch = touch;
  e.pressed = pressed;
  if (sink_) sink_(e);
}

// While `listening` is set, every action reads as up, though the held sets are still kept current;
// a key held past that point counts again at the next update.
bool SdlInput::Holds(InputBindings::Action a, bool pad) const {
  if (input_.listening) return false;
  const InputBindings::Binding& b = input_.bindings.Get(a);
  for (int c : pad ? b.pads : b.keys)
    if (c != InputBindings::kNone && (pad ? padButtons_.count(c) : canonicalKeys_.count(c))) return true;
  return false;
}

// Opposite directions cancel out, and two at right angles give (1, 1), which is not normalised
// here.
void SdlInput::UpdateKeyStick() {
  auto down = [this](InputBindings::Action a) { return Holds(a, false) || Holds(a, true); };
  // The gamepad's d-pad counts as keys: digital, like them.
  Vec2 v(0);
  if (down(Bindings::kWalkForward)) v.y += 1;
  if (down(Bindings::kWalkBack)) v.y -= 1;
  if (down(Bindings::kWalkRight)) v.x += 1;
  if (down(Bindings::kWalkLeft)) v.x -= 1;
  input_.SetKeyStick(v);
}

void SdlInput::UpdateButtons() {
  for (const Feed& f : kFeeds) {
    const bool keys = Holds(f.first, false) || Holds(f.second, false);
    const bool pad = Holds(f.first, true) || Holds(f.second, true);
    // The pad is named as the device only when no key holds the button as well.
    input_.SetButton(f.button, keys || pad, pad && !keys ? VirtualInput::Device::Pad : VirtualInput::Device::Keys);
  }
}

bool SdlInput::IsKeyFor(InputBindings::Action a, int scancode) const {
  return input_.bindings.Has(a, false, scancode);
}

void SdlInput::ReleaseAll() {
  if (mouseDown_) {
    mouseDown_ = false;
    Emit(PointerEvent::Type::Up, kMousePointer, lastPos_.count(kMousePointer) ? lastPos_[kMousePointer] : Vec2(0),
         false, false);
  }
  // The loop runs over a copy with fingers_ already empty, so touchCount() is 0 if the sink asks,
  // and a change to the map can't disturb the loop.
  auto fingers = fingers_;
  fingers_.clear();
  for (auto& [fid, id] : fingers) {
    Emit(PointerEvent::Type::Up, id, lastPos_[id], true, false);
    lastPos_.erase(id);
  }
  input_.SetTouchCount(0);
  keys_.clear();
  canonicalKeys_.clear();
  padButtons_.clear();
  leftStick_ = rightStick_ = Vec2(0);
  input_.SetPadStick(Vec2(0));
  input_.SetLook(Vec2(0));
  // The held sets and sticks must be cleared first: these two recompute from them, and that is
  // what turns held input into releases.
  UpdateKeyStick();
  UpdateButtons();
}

bool SdlInput::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // Drops an up without a matching down, such as the one that arrives after ReleaseAll has
      // already released the button.
      if (down == mouseDown_) return true;
      mouseDown_ = down;
      Emit(down ? PointerEvent::Type::Down : PointerEvent::Type::Up, kMousePointer,
           MouseToScreen(e.button.x, e.button.y), false, down);
      return true;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      Emit(PointerEvent::Type::Move, kMousePointer, MouseToScreen(e.motion.x, e.motion.y), false, mouseDown_);
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives finger positions as fractions of the window with y down, so the window size
      // isn't needed: (0.25, 0.1) on 1280x720 pixels gives (320, 648).
      Vec2 pos(e.tfinger.x * static_cast<float>(pixW_), (1 - e.tfinger.y) * static_cast<float>(pixH_));
      auto fid = static_cast<long long>(e.tfinger.fingerId);
      auto it = fingers_.find(fid);
      if (e.type == SDL_FINGERDOWN) {
        if (it != fingers_.end()) return true;
        int id = 0;  // the lowest id no finger holds
        // With ids 0 and 2 held, 0 is taken, 1 is free and the break leaves before the increment,
        // so the new finger gets 1.
        for (bool taken = true; taken; ++id) {
          taken = false;
          for (auto& [f, p] : fingers_) taken = taken || p == id;
          if (!taken) break;
        }
        fingers_[fid] = id;
        input_.SetTouchCount(touchCount());
        Emit(PointerEvent::Type::Down, id, pos, true, true);
      } else if (it != fingers_.end()) {
        // Copied because the erase below invalidates `it`. A finger not in the map, for instance
        // after ReleaseAll, is ignored until it lands again.
        int id = it->second;
        if (e.type == SDL_FINGERMOTION) {
          Emit(PointerEvent::Type::Move, id, pos, true, true);
        } else {
          fingers_.erase(it);
          input_.SetTouchCount(touchCount());
          Emit(PointerEvent::Type::Up, id, pos, true, false);
          // Has to follow Emit, which stores the position again; the id is now free for another
          // finger.
          lastPos_.erase(id);
        }
      }
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Key repeats stop here, so KeyWentDown hears of a held key once.
      if (e.key.repeat) return true;
      // Both Shifts (Ctrls, Enters) count as one key, held while either is.
      if (e.type == SDL_KEYDOWN) {
        const int key = InputBindings::Canonical(e.key.keysym.scancode);
        keys_.insert(e.key.keysym.scancode);
        input_.KeyWentDown(key);
      } else {
        keys_.erase(e.key.keysym.scancode);
      }
      // Rebuilt from the raw scancodes instead of edited: with both Shifts down, letting go of one
      // must leave left Shift in the set because the other still maps to it.
      canonicalKeys_.clear();
      for (int k : keys_) canonicalKeys_.insert(InputBindings::Canonical(k));
      UpdateKeyStick();
      UpdateButtons();
      return true;
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) controllers_.push_back(c);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      for (auto it = controllers_.begin(); it != controllers_.end(); ++it)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
          SDL_GameControllerClose(*it);
          controllers_.erase(it);
          break;
        }
      // Buttons and sticks are shared by all controllers, so removing one clears what another
      // holds too, until that one sends new events.
      padButtons_.clear();
      leftStick_ = rightStick_ = Vec2(0);
      input_.SetPadStick(Vec2(0));
      input_.SetLook(Vec2(0));
      UpdateKeyStick();
      UpdateButtons();
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (e.type == SDL_CONTROLLERBUTTONDOWN) {
        padButtons_.insert(e.cbutton.button);
        input_.PadWentDown(e.cbutton.button);
      } else
        padButtons_.erase(e.cbutton.button);
      // The stick is updated too, because walking can be bound to pad buttons.
      UpdateKeyStick();
      UpdateButtons();
      return true;
    case SDL_CONTROLLERAXISMOTION: {
      // SDL's stick y grows downwards; the game's stick y is forward/up.
      float v = Axis(e.caxis.value);
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: leftStick_.x = v; break;
        case SDL_CONTROLLER_AXIS_LEFTY: leftStick_.y = -v; break;
        case SDL_CONTROLLER_AXIS_RIGHTX: rightStick_.x = v; break;
        case SDL_CONTROLLER_AXIS_RIGHTY: rightStick_.y = -v; break;
        default: return true;
      }
      // Each event brings one axis, but the dead zone depends on both, so the shaped stick is
      // worked out again from the stored raw pair.
      input_.SetPadStick(ShapeStick(leftStick_));
      input_.SetLook(ShapeStick(rightStick_));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace ky
