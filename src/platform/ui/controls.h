// Interactive UI controls: Button, Slider and PointerTrigger (scene
// bindings for raw pointer events).
#pragma once
#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/ui/pointer_events.h"

namespace ky {

class Graphic;
class RectTransform;
class ComponentRegistry;

// A button: a click (press and release over it without dragging) raises
// onClick while interactable. Its target graphic (by default the Graphic on
// its object) is tinted by state: disabled, pressed (held with the pointer
// over it), selected (the last control pressed), else normal.
class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler {
 public:
  Event onClick;
  bool interactable = true;
  Graphic* targetGraphic = nullptr;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // Raises onClick as a click would (when interactable).
  void Press();
  // True while a pointer holds it down over it.
  bool isPressed() const { return pressed_ && over_; }

  void OnCreate() override;
  void OnFrame() override;
  void OnDisable() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerClick(const PointerEventData& e) override;
  void OnPointerEnter(const PointerEventData& e) override;
  void OnPointerExit(const PointerEventData& e) override;

 private:
  void UpdateTint();
  bool pressed_ = false, over_ = false;
};

// A horizontal slider (left = minValue, right = maxValue). Pressing or
// dragging on it moves the value to the pointer; the handle rectangle is
// moved along its parent (the track) and the fill rectangle stretched to
// the value. Values are clamped to the range and rounded with wholeNumbers;
// a change raises onValueChanged with the new value.
class Slider : public Component, public IPointerDownHandler, public IDragHandler {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  bool interactable = true;
  RectTransform* fillRect = nullptr;
  RectTransform* handleRect = nullptr;
  FloatEvent onValueChanged;

  float value() const { return value_; }
  // Sets the value (clamped); raises onValueChanged when it changes.
  void SetValue(float v);
  // Sets the value (clamped) without raising onValueChanged.
  void SetValueWithoutNotify(float v);
  // The value as a fraction 0-1 of the range.
  float normalizedValue() const;
  // Sets the value by fraction of the range.
  void SetNormalizedValue(float t);

  void OnCreate() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  bool UseDragThreshold() const override { return false; }

 private:
  friend void RegisterUiComponents(ComponentRegistry&);
  float Clamped(float v) const;
  void UpdateVisuals();
  void UpdateFromPointer(const PointerEventData& e);
  float value_ = 0;
};

// Scene bindings for the pointer events of its element: each event calls
// the operations bound to it (down, up, click, enter, exit, begin drag,
// drag, end drag).
class PointerTrigger : public Component,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerClickHandler,
                       public IPointerEnterHandler,
                       public IPointerExitHandler,
                       public IBeginDragHandler,
                       public IDragHandler,
                       public IEndDragHandler {
 public:
  Event pointerDown, pointerUp, pointerClick, pointerEnter, pointerExit, beginDrag, drag, endDrag;

  void OnPointerDown(const PointerEventData&) override { pointerDown.Invoke(); }
  void OnPointerUp(const PointerEventData&) override { pointerUp.Invoke(); }
  void OnPointerClick(const PointerEventData&) override { pointerClick.Invoke(); }
  void OnPointerEnter(const PointerEventData&) override { pointerEnter.Invoke(); }
  void OnPointerExit(const PointerEventData&) override { pointerExit.Invoke(); }
  void OnBeginDrag(const PointerEventData&) override { beginDrag.Invoke(); }
  void OnDrag(const PointerEventData&) override { drag.Invoke(); }
  void OnEndDrag(const PointerEventData&) override { endDrag.Invoke(); }
};

}  // namespace ky
