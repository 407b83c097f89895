// Input backend on SDL2: mouse, touch fingers (multi-touch), keyboard and
// game controllers (SDL_GameController). Touch never doubles as the mouse:
// SDL's synthetic mouse events for touches are ignored.
#include "platform/input/sdl_input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

namespace ky {

namespace {
constexpr float kStickDeadZone = 0.2f;

struct KeyBinding {
  SDL_Scancode key;
  VirtualInput::Button button;
};
constexpr KeyBinding kKeys[] = {
    {SDL_SCANCODE_E, VirtualInput::kHand},        {SDL_SCANCODE_SPACE, VirtualInput::kHand},
    {SDL_SCANCODE_LSHIFT, VirtualInput::kRun},    {SDL_SCANCODE_RSHIFT, VirtualInput::kRun},
    {SDL_SCANCODE_C, VirtualInput::kCrouch},      {SDL_SCANCODE_LCTRL, VirtualInput::kCrouch},
    {SDL_SCANCODE_RCTRL, VirtualInput::kCrouch},  {SDL_SCANCODE_ESCAPE, VirtualInput::kPause},
    {SDL_SCANCODE_H, VirtualInput::kHelp},        {SDL_SCANCODE_F, VirtualInput::kBattery},
    {SDL_SCANCODE_I, VirtualInput::kInventory},   {SDL_SCANCODE_TAB, VirtualInput::kInventory},
    {SDL_SCANCODE_F3, VirtualInput::kDebug},      {SDL_SCANCODE_F2, VirtualInput::kFrames},
    {SDL_SCANCODE_SPACE, VirtualInput::kConfirm}, {SDL_SCANCODE_RETURN, VirtualInput::kConfirm},
    {SDL_SCANCODE_KP_ENTER, VirtualInput::kConfirm}, {SDL_SCANCODE_E, VirtualInput::kConfirm},
    {SDL_SCANCODE_RETURN, VirtualInput::kSkip},   {SDL_SCANCODE_KP_ENTER, VirtualInput::kSkip},
};

struct PadBinding {
  SDL_GameControllerButton pad;
  VirtualInput::Button button;
};
constexpr PadBinding kPad[] = {
    {SDL_CONTROLLER_BUTTON_A, VirtualInput::kHand},          {SDL_CONTROLLER_BUTTON_B, VirtualInput::kCrouch},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, VirtualInput::kRun}, {SDL_CONTROLLER_BUTTON_LEFTSTICK, VirtualInput::kRun},
    {SDL_CONTROLLER_BUTTON_START, VirtualInput::kPause},     {SDL_CONTROLLER_BUTTON_BACK, VirtualInput::kHelp},
    {SDL_CONTROLLER_BUTTON_Y, VirtualInput::kBattery},       {SDL_CONTROLLER_BUTTON_X, VirtualInput::kInventory},
    {SDL_CONTROLLER_BUTTON_A, VirtualInput::kConfirm},
};

// An axis value in -1..1 with a radial dead zone rescaled to start at 0.
Vec2 ShapeStick(Vec2 v) {
  float len = std::sqrt(v.x * v.x + v.y * v.y);
  if (len <= kStickDeadZone) return Vec2(0);
  float scaled = std::min((len - kStickDeadZone) / (1 - kStickDeadZone), 1.0f);
  return v / len * scaled;
}

float Axis(Sint16 v) { return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f); }
}  // namespace

SdlInput::~SdlInput() {
  for (auto* c : controllers_) SDL_GameControllerClose(c);
}

void SdlInput::SetScreen(int ww, int wh, int pw, int ph) {
  winW_ = std::max(ww, 1);
  winH_ = std::max(wh, 1);
  pixW_ = std::max(pw, 1);
  pixH_ = std::max(ph, 1);
}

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
  e.delta = (it != lastPos_.end() && type != PointerEvent::Type::Down) ? pos - it->second : Vec2(0);
  lastPos_[id] = pos;
  e.touch = touch;
  e.pressed = pressed;
  if (sink_) sink_(e);
}

void SdlInput::UpdateKeyStick() {
  auto down = [this](SDL_Scancode a, SDL_Scancode b, int pad) {
    return keys_.count(a) || keys_.count(b) || padButtons_.count(pad);
  };
  // The gamepad's d-pad counts as keys: digital, like them.
  Vec2 v(0);
  if (down(SDL_SCANCODE_W, SDL_SCANCODE_UP, SDL_CONTROLLER_BUTTON_DPAD_UP)) v.y += 1;
  if (down(SDL_SCANCODE_S, SDL_SCANCODE_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) v.y -= 1;
  if (down(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) v.x += 1;
  if (down(SDL_SCANCODE_A, SDL_SCANCODE_LEFT, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) v.x -= 1;
  input_.SetKeyStick(v);
}

void SdlInput::UpdateButtons() {
  for (int b = 0; b < VirtualInput::kButtonCount; ++b) {
    bool held = false;
    for (const KeyBinding& k : kKeys)
      if (k.button == b && keys_.count(k.key)) held = true;
    for (const PadBinding& p : kPad)
      if (p.button == b && padButtons_.count(p.pad)) held = true;
    input_.SetButton(static_cast<VirtualInput::Button>(b), held);
  }
}

void SdlInput::ReleaseAll() {
  if (mouseDown_) {
    mouseDown_ = false;
    Emit(PointerEvent::Type::Up, kMousePointer, lastPos_.count(kMousePointer) ? lastPos_[kMousePointer] : Vec2(0),
         false, false);
  }
  auto fingers = fingers_;
  fingers_.clear();
  for (auto& [fid, id] : fingers) {
    Emit(PointerEvent::Type::Up, id, lastPos_[id], true, false);
    lastPos_.erase(id);
  }
  input_.SetTouchCount(0);
  keys_.clear();
  padButtons_.clear();
  leftStick_ = rightStick_ = Vec2(0);
  input_.SetPadStick(Vec2(0));
  input_.SetLook(Vec2(0));
  UpdateKeyStick();
  UpdateButtons();
}

bool SdlInput::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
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
      Vec2 pos(e.tfinger.x * static_cast<float>(pixW_), (1 - e.tfinger.y) * static_cast<float>(pixH_));
      auto fid = static_cast<long long>(e.tfinger.fingerId);
      auto it = fingers_.find(fid);
      if (e.type == SDL_FINGERDOWN) {
        if (it != fingers_.end()) return true;
        int id = 0;  // the lowest id no finger holds
        for (bool taken = true; taken; ++id) {
          taken = false;
          for (auto& [f, p] : fingers_) taken = taken || p == id;
          if (!taken) break;
        }
        fingers_[fid] = id;
        input_.SetTouchCount(touchCount());
        Emit(PointerEvent::Type::Down, id, pos, true, true);
      } else if (it != fingers_.end()) {
        int id = it->second;
        if (e.type == SDL_FINGERMOTION) {
          Emit(PointerEvent::Type::Move, id, pos, true, true);
        } else {
          fingers_.erase(it);
          input_.SetTouchCount(touchCount());
          Emit(PointerEvent::Type::Up, id, pos, true, false);
          lastPos_.erase(id);
        }
      }
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.repeat) return true;
      if (e.type == SDL_KEYDOWN)
        keys_.insert(e.key.keysym.scancode);
      else
        keys_.erase(e.key.keysym.scancode);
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
      padButtons_.clear();
      leftStick_ = rightStick_ = Vec2(0);
      input_.SetPadStick(Vec2(0));
      input_.SetLook(Vec2(0));
      UpdateKeyStick();
      UpdateButtons();
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (e.type == SDL_CONTROLLERBUTTONDOWN)
        padButtons_.insert(e.cbutton.button);
      else
        padButtons_.erase(e.cbutton.button);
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
      input_.SetPadStick(ShapeStick(leftStick_));
      input_.SetLook(ShapeStick(rightStick_));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace ky
