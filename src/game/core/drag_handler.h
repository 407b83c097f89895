// A relay over a UI element that turns its drag notifications into three
// subscribable events, and pauses while a second finger drags on it.
#pragma once
#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/pointer_events.h"

namespace ky {

class Canvas;
class Transform;

// Several subscribers; raising one without subscribers does nothing.
class PointerCallback {
 public:
  using Fn = std::function<void(const PointerEventData&)>;
  void Add(Fn fn) { fns_.push_back(std::move(fn)); }
  bool empty() const { return fns_.empty(); }
  void Invoke(const PointerEventData& e) const {
    for (const auto& f : fns_) f(e);
  }

 private:
  std::vector<Fn> fns_;
};

class DragHandler : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  PointerCallback OnBeginDragEvent, OnDragEvent, OnEndDragEvent;

  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;

  // `screenPoint` in the local units of the canvas rectangle that holds the
  // relay, through the canvas's camera (none for an overlay canvas).
  Vec2 GetPositionOnCanvas(Vec2 screenPoint);

  bool dragging() const { return drag_; }

 private:
  static Canvas* GetBelongedCanvas(Transform& t);
  bool drag_ = false;
  Canvas* belongedCanvas_ = nullptr;
};

}  // namespace ky
