/*
 * Keeps the state of the named buttons and blends keys and gamepad into one walking vector.
 * SetButton records a change as an edge in pressed_ or released_, which lasts until BeginFrame,
 * while held_ carries on across frames. An unknown name becomes kButtonCount and so reads as
 * neither held nor pressed.
 */
#include "platform/input/virtual_input.h"

#include <glm/geometric.hpp>

namespace ky {

namespace {
// Indexed by Button, so the order must match the enum.
constexpr std::string_view kNames[VirtualInput::kButtonCount] = {"hand", "run",     "crouch",   "pause",
                                                                 "help", "battery", "inventory", "debug",
                                                                 "confirm", "frames", "skip"};
}

std::string_view VirtualInput::ButtonName(Button b) { return b < kButtonCount ? kNames[b] : std::string_view(); }

VirtualInput::Button VirtualInput::ButtonByName(std::string_view name) {
  for (int i = 0; i < kButtonCount; ++i)
    if (kNames[i] == name) return static_cast<Button>(i);
  return kButtonCount;
}

Vec2 VirtualInput::stick() const {
  Vec2 k = keyStick_;
  // Diagonal keys (1, 1) have length 1.41 and shrink to 1 before the pad is added.
  if (glm::length(k) > 1) k = glm::normalize(k);
  Vec2 v = k + padStick_;
  float len = glm::length(v);
  return len > 1 ? v / len : v;
}

bool VirtualInput::Held(std::string_view name) const {
  Button b = ButtonByName(name);
  return b < kButtonCount && held_[b];
}

bool VirtualInput::Pressed(std::string_view name) const {
  Button b = ButtonByName(name);
  return b < kButtonCount && pressed_[b];
}

void VirtualInput::BeginFrame() {
  pressed_.fill(false);
  released_.fill(false);
  keyDown_ = padDown_ = InputBindings::kNone;
}

void VirtualInput::SetButton(Button b, bool held, Device by) {
  // A repeated state is no new edge.
  if (b >= kButtonCount || held_[b] == held) return;
  held_[b] = held;
  (held ? pressed_ : released_)[b] = true;
  if (held) device_[b] = by;
}

}  // namespace ky
