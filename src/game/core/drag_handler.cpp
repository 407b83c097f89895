#include "game/core/drag_handler.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"

namespace ky {

void DragHandler::OnBeginDrag(const PointerEventData& e) {
  if (drag_) {
    // A second finger began dragging: the relay pauses until one is left.
    drag_ = false;
    return;
  }
  drag_ = true;
  if (!OnBeginDragEvent.empty()) OnBeginDragEvent.Invoke(e);
}

void DragHandler::OnDrag(const PointerEventData& e) {
  if (drag_) {
    if (!OnDragEvent.empty()) OnDragEvent.Invoke(e);
    return;
  }
  // One finger left after a two-finger pause: restart from where it is, so
  // the subscriber sees no jump. The mouse counts as no touch and waits for
  // its next begin.
  if (EventSystem::Of(scene()).touchCount() == 1) {
    drag_ = true;
    if (!OnBeginDragEvent.empty()) OnBeginDragEvent.Invoke(e);
  }
}

void DragHandler::OnEndDrag(const PointerEventData& e) {
  if (!drag_) return;
  drag_ = false;
  if (!OnEndDragEvent.empty()) OnEndDragEvent.Invoke(e);
}

Canvas* DragHandler::GetBelongedCanvas(Transform& t) {
  for (GameObject* o = &t.gameObject(); o; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>()) return c;
  return nullptr;
}

Vec2 DragHandler::GetPositionOnCanvas(Vec2 screenPoint) {
  if (!belongedCanvas_) belongedCanvas_ = GetBelongedCanvas(transform());
  // The scene places every relay inside a canvas; without one there is
  // nothing to measure against.
  if (!belongedCanvas_) return screenPoint;
  Vec2 local{0, 0};
  ScreenPointToLocalPointInRectangle(belongedCanvas_->rectTransform(), screenPoint, belongedCanvas_->eventCamera(),
                                     local);
  return local;
}

}  // namespace ky
