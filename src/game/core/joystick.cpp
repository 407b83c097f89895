/*
 * Turns a pointer, keys or a gamepad stick into one movement vector and moves the handle to match.
 * Both the pointer path and OnFrame go through ApplyOffset, which limits the axes, applies the
 * dead zone and places the handle. Horizontal and Vertical snap the result only when it is read. A
 * held pointer takes precedence over the keys, and FloatingJoystick adds fading around the pointer
 * and pause calls.
 */
#include "game/core/joystick.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/virtual_input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace ky {

float Joystick::Horizontal() const {
  return snapX ? SnapFloat(input_.x, AxisOptions::Horizontal) : input_.x;
}
float Joystick::Vertical() const { return snapY ? SnapFloat(input_.y, AxisOptions::Vertical) : input_.y; }

void Joystick::SetHandleRange(float v) { handleRange = std::fabs(v); }
void Joystick::SetDeadZone(float v) { deadZone = std::fabs(v); }

void Joystick::OnStart() {
  // Passed through the setters so that a negative scene value loses its sign: -0.2 becomes 0.2.
  SetHandleRange(handleRange);
  SetDeadZone(deadZone);
  baseRect_ = gameObject().GetComponent<RectTransform>();
  canvas_ = gameObject().GetComponentInParent<Canvas>();
  if (!canvas_) engine().log().Error("The Joystick is not placed inside a canvas");
  if (background) background->pivot = {0.5f, 0.5f};
  if (handle) {
    handle->anchorMin = handle->anchorMax = handle->pivot = {0.5f, 0.5f};
    handle->anchoredPosition = {0, 0};
  }
}

void Joystick::OnPointerDown(const PointerEventData& e) { OnDrag(e); }

void Joystick::OnDrag(const PointerEventData& e) {
  if (!canvas_ || !background) return;
  cam_ = nullptr;
  if (canvas_->renderMode == RenderMode::ScreenSpaceCamera) cam_ = canvas_->worldCamera;
  Vec2 c = WorldToScreenPoint(cam_, background->worldPosition());
  Vec2 radius = background->rect().size() * 0.5f;
  // The radius is in canvas units, the pointer in pixels. With radius 100 and scale 1.5, a pointer
  // 75 pixels right of centre gives 75 / 150 = 0.5.
  Vec2 scaled = radius * canvas_->scaleFactor();
  pointerHeld_ = true;
  ApplyOffset({scaled.x != 0 ? (e.position.x - c.x) / scaled.x : 0.0f,
               scaled.y != 0 ? (e.position.y - c.y) / scaled.y : 0.0f},
              radius);
}

void Joystick::ApplyOffset(Vec2 offset, Vec2 radius) {
  input_ = offset;
  // Axes are limited before the length is taken, so a blocked axis cannot lift the input over the
  // dead zone. With both axes open, {0.3, 0.4} has length 0.5 and becomes {0.6, 0.8}; radius 100
  // and range 1 then put the handle at {60, 80}.
  FormatInput();
  HandleInput(glm::length(input_), Normalized(input_), radius, cam_);
  if (handle) handle->anchoredPosition = input_ * radius * handleRange;
}

void Joystick::OnFrame() {
  if (pointerHeld_) return;
  const VirtualInput* keys = engine().Service<VirtualInput>();
  Vec2 k = keys ? keys->stick() : Vec2{0, 0};
  if (keysReleaseAwaited_) {
    if (k != Vec2{0, 0}) return;
    keysReleaseAwaited_ = false;
  }
  if (k != Vec2{0, 0} && background) {
    keysHeld_ = true;
    ApplyOffset(k, background->rect().size() * 0.5f);
  } else if (keysHeld_) {
    // Cleared so that the release happens once, on the frame the keys are let go.
    keysHeld_ = false;
    Release();
  }
}

void Joystick::HandleInput(float magnitude, Vec2 normalised, Vec2 /*radius*/, const Camera* /*cam*/) {
  input_ = magnitude > deadZone ? normalised : Vec2{0, 0};
}

void Joystick::OnPointerUp(const PointerEventData& /*e*/) { Release(); }

void Joystick::PauseButton() {
  Release();
  keysHeld_ = false;
  keysReleaseAwaited_ = true;
}

void Joystick::Release() {
  pointerHeld_ = false;
  input_ = {0, 0};
  if (handle) handle->anchoredPosition = {0, 0};
}

void Joystick::FormatInput() {
  if (axisOptions == AxisOptions::Horizontal) input_.y = 0;
  if (axisOptions == AxisOptions::Vertical) input_.x = 0;
}

float Joystick::SnapFloat(float value, AxisOptions snapAxis) const {
  if (value == 0) return value;
  if (axisOptions == AxisOptions::Both) {
    // 0 is straight up, 180 straight down. Less than 22.5 degrees from the vertical x reads 0, and
    // less than 22.5 from the horizontal y does; {0.6, 0.8} lies at about 37 degrees, so both snap
    // to 1.
    float a = AngleBetween(Vec3(input_, 0), Vec3(0, 1, 0));
    if (snapAxis == AxisOptions::Horizontal) {
      if (a < 22.5f || a > 157.5f) return 0;
      return value > 0 ? 1.0f : -1.0f;
    }
    if (snapAxis == AxisOptions::Vertical) {
      if (a > 67.5f && a < 112.5f) return 0;
      return value > 0 ? 1.0f : -1.0f;
    }
    return value;
  }
  if (value > 0) return 1;
  if (value < 0) return -1;
  return 0;
}

Vec2 Joystick::ScreenPointToAnchoredPosition(Vec2 screenPosition) {
  Vec2 local{0, 0};
  if (baseRect_ && background && ScreenPointToLocalPointInRectangle(*baseRect_, screenPosition, cam_, local)) {
    Vec2 size = baseRect_->rect().size();
    // Moves the origin from the pivot to the background's anchor. For size 400 by 200, a centred
    // pivot and anchorMax {0, 0}, a local {-100, 0} becomes {100, 100}.
    return local - background->anchorMax * size + baseRect_->pivot * size;
  }
  return {0, 0};
}

// ---- FloatingJoystick ----

void FloatingJoystick::OnStart() {
  Joystick::OnStart();
  if (background) background->gameObject().SetActive(true);
}

void FloatingJoystick::Recolor(float alpha) {
  backgroundColor.a = alpha;
  handleColor.a = alpha;
  if (background)
    if (auto* img = background->gameObject().GetComponent<Image>()) img->color = backgroundColor;
  if (handle)
    if (auto* img = handle->gameObject().GetComponent<Image>()) img->color = handleColor;
}

void FloatingJoystick::OnPointerDown(const PointerEventData& e) {
  Recolor(1);
  Joystick::OnPointerDown(e);
}

void FloatingJoystick::OnPointerUp(const PointerEventData& e) {
  Recolor(0.25f);
  Joystick::OnPointerUp(e);
}

// Hides the base version, which is not virtual: a call through a Joystick pointer would skip the
// fade.
void FloatingJoystick::PauseButton() {
  Recolor(0.25f);
  Joystick::PauseButton();
}

}  // namespace ky
