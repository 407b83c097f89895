/*
 * Turns pointer events into button clicks and slider values, and shows the state through tints and
 * anchors. A button's handlers record the pointer's state and refresh the tint, while clicks go
 * through Press. Slider input from pointers and code ends in one clamped value, from which the
 * fill and handle are placed.
 */
#include "platform/ui/controls.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace ky {

// ---- Button ----

void Button::Press() {
  // Pointer clicks pass through this check too, so a button that is not interactable ignores them.
  if (interactable && isActiveAndEnabled()) onClick.Invoke();
}

void Button::OnCreate() {
  if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
  UpdateTint();
}

// Repeated each frame because the selection, colours and interactable can change without a pointer
// event.
void Button::OnFrame() { UpdateTint(); }

void Button::OnDisable() {
  // Cleared so that a press cut short by disabling isn't still held when the button comes back.
  pressed_ = over_ = false;
  UpdateTint();
}

void Button::UpdateTint() {
  if (!targetGraphic) return;
  const EventSystem* es = scene().GetSystem<EventSystem>();
  bool selected = es && es->selected() == &gameObject();
  // The first match wins: a selected button being pressed shows pressedColor.
  targetGraphic->tint = !interactable ? disabledColor
                        : isPressed() ? pressedColor
                        : selected    ? selectedColor
                                      : normalColor;
}

void Button::OnPointerDown(const PointerEventData&) {
  pressed_ = true;
  over_ = true;
  UpdateTint();
}
void Button::OnPointerUp(const PointerEventData&) {
  pressed_ = false;
  UpdateTint();
}
void Button::OnPointerClick(const PointerEventData&) { Press(); }
void Button::OnPointerEnter(const PointerEventData&) {
  over_ = true;
  UpdateTint();
}
void Button::OnPointerExit(const PointerEventData&) {
  over_ = false;
  UpdateTint();
}

// ---- Slider ----

float Slider::Clamped(float v) const {
  // Accepts a range given in reverse, with minValue above maxValue.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = v < lo ? lo : v > hi ? hi : v;
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::SetValue(float v) {
  float c = Clamped(v);
  if (c == value_) {
    // An unchanged value raises no event, but the range may have changed, so the visuals are still
    // refreshed.
    UpdateVisuals();
    return;
  }
  value_ = c;
  UpdateVisuals();
  onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Clamped(v);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero. A reversed one works: 2.5 in 10 to 0 gives 0.75.
  if (maxValue == minValue) return 0;
  return Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * Clamp01(t)); }

// Brings the starting value into range without telling listeners.
void Slider::OnCreate() { SetValueWithoutNotify(value_); }

void Slider::UpdateVisuals() {
  float t = normalizedValue();
  if (fillRect) {
    // Only the horizontal anchors are driven; the vertical ones stay as set.
    fillRect->anchorMin.x = 0;
    fillRect->anchorMax.x = t;
  }
  if (handleRect) {
    handleRect->anchorMin.x = t;
    handleRect->anchorMax.x = t;
  }
}

void Slider::UpdateFromPointer(const PointerEventData& e) {
  if (!interactable) return;
  // The track is the handle's parent (where the handle slides), else the slider itself.
  RectTransform* track = handleRect ? handleRect->parentRect() : nullptr;
  // The fill's parent is tried before the slider's own rectangle.
  if (!track) track = fillRect ? fillRect->parentRect() : nullptr;
  if (!track) track = gameObject().GetComponent<RectTransform>();
  if (!track) return;
  Canvas* c = track->canvas();
  Vec2 local;
  if (!ScreenPointToLocalPointInRectangle(*track, e.position, c ? c->eventCamera() : nullptr, local)) return;
  Rect r = track->rect();
  if (r.width <= 0) return;
  // With xMin -100 and width 200, a pointer at 50 gives 0.75. Beyond the ends it is clamped, so a
  // drag may leave the track.
  SetNormalizedValue((local.x - r.xMin()) / r.width);
}

void Slider::OnPointerDown(const PointerEventData& e) { UpdateFromPointer(e); }
void Slider::OnDrag(const PointerEventData& e) { UpdateFromPointer(e); }

}  // namespace ky
