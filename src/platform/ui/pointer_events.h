// Pointer events as the UI delivers them, and the handler interfaces that
// components implement to receive them. A component that implements one of
// these (alongside Component) on a UI object, or on an ancestor of the
// element the pointer hits, gets the event: each kind goes to the nearest
// object upward from the hit element that has a handler for it.
#pragma once
#include "platform/core/math.h"

namespace ky {

class GameObject;
class Camera;

// The mouse reports as pointer -1; fingers are 0, 1, 2, ... (touches).
inline constexpr int kMousePointerId = -1;

struct PointerEventData {
  int pointerId = kMousePointerId;
  bool isTouch = false;             // a finger, not the mouse
  Vec2 position{0, 0};              // screen pixels, origin bottom-left
  Vec2 delta{0, 0};                 // movement since the last event of this pointer
  Vec2 pressPosition{0, 0};         // where the pointer went down
  GameObject* pointerEnter = nullptr;  // element under the pointer now
  GameObject* pointerPress = nullptr;  // object that took the press
  GameObject* pointerDrag = nullptr;   // object that takes the drags
  Camera* pressEventCamera = nullptr;  // camera of the pressed element's canvas (none for overlay)
  Camera* enterEventCamera = nullptr;  // camera of the canvas under the pointer now
  bool dragging = false;
  bool eligibleForClick = false;
  bool down = false;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  // The pointer went down on this element.
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  // The pointer that went down on this element was released (anywhere).
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  // Pressed and released over this element without dragging.
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  // The pointer came over this element.
  virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  // The pointer left this element (a finger lifting leaves too).
  virtual void OnPointerExit(const PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  // A drag that began on this element passed the drag threshold.
  virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  // The dragging pointer moved (wherever it is now).
  virtual void OnDrag(const PointerEventData& e) = 0;
  // False to start dragging on the first move, without the threshold.
  virtual bool UseDragThreshold() const { return true; }
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  // The dragging pointer was released.
  virtual void OnEndDrag(const PointerEventData& e) = 0;
};

}  // namespace ky
