/*
 * Two inputs turn the same transform: the frame step while the spin flag is set, and drag events
 * from the relay, so a drag adds to the spin without stopping it. Starting or stopping the spin
 * overwrites both with the resting angles.
 */
#include "game/gadgets/display_item.h"

#include "game/core/drag_handler.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace ky {

void DisplayItem::OnCreate() {
  if (!lotationController) return;
  lotationController->OnBeginDragEvent.Add([this](const PointerEventData& e) { OnBeginDragLook(e); });
  lotationController->OnDragEvent.Add([this](const PointerEventData& e) { OnDragLook(e); });
}

void DisplayItem::OnFrame() {
  if (rotation) transform().Rotate(Vec3{0, speed * engine().clock().deltaTime, 0});
}

void DisplayItem::OnBeginDragLook(const PointerEventData& e) {
  pointerPosPre = lotationController->GetPositionOnCanvas(e.position);
}

void DisplayItem::OnDragLook(const PointerEventData& e) {
  Vec2 p = lotationController->GetPositionOnCanvas(e.position);
  // Each move turns by the step since the last one, with the axes crossed: a y step of +10 gives
  // -10 for X, which LookRotate scales by 0.3 to -3 degrees.
  LookRotate(Vec2{-(p.y - pointerPosPre.y), -(p.x - pointerPosPre.x)});
  pointerPosPre = p;
}

void DisplayItem::LookRotate(Vec2 a) {
  // About the world axes: the turn follows the finger whatever the model's
  // own orientation after spinning.
  Quat q = EulerToQuat(Vec3{a.x * sensitivity, a.y * sensitivity, 0});
  transform().SetRotation(q * transform().rotation());
}

void DisplayItem::RotationStart() {
  rotation = true;
  transform().SetLocalEulerAngles(defaultRot);
}

void DisplayItem::RotationStop() {
  rotation = false;
  transform().SetLocalEulerAngles(defaultRot);
}

}  // namespace ky
