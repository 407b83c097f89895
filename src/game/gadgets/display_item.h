// One of the inventory's 3D item models. While the inventory is open the
// model spins about its own vertical axis, and a drag over its viewing area
// (through a drag relay) turns it further about the world axes: dragging up
// turns it about X, dragging right about Y. Opening or closing the inventory
// puts it back at its resting angles.
#pragma once
#include "game/items/item_gadgets.h"
#include "platform/core/math.h"

namespace ky {

class DragHandler;
struct PointerEventData;

class DisplayItem : public ItemModelView {
 public:
  // ---- scene-set ----
  float speed = 30;                           // degrees per second
  Vec3 defaultRot{0, 0, 0};                   // resting local Euler angles
  DragHandler* lotationController = nullptr;  // the relay over the viewing area

  // ---- state ----
  bool rotation = false;  // spinning
  Vec2 pointerPosPre{0, 0};
  float sensitivity = 0.3f;  // degrees per canvas unit dragged

  // The inventory opened: spin, from the resting angles.
  void RotationStart() override;
  // The inventory closed: stop, back at the resting angles.
  void RotationStop() override;

  void OnCreate() override;
  void OnFrame() override;

 private:
  void OnBeginDragLook(const PointerEventData& e);
  void OnDragLook(const PointerEventData& e);
  void LookRotate(Vec2 angles);
};

}  // namespace ky
