/*
 * Each frame the door hands its open flag and bounds to SlideLocal, which gets the next coordinate
 * from SlideStep.
 */
#include "game/interaction/slide_door.h"

#include <algorithm>

#include "platform/core/game_object.h"

namespace ky {

float SlideStep(float x, bool open, float minPos, float maxPos, float speed) {
  // From 0.95 with speed 0.1 and maxPos 1, min cuts 1.05 to 1; the next frame then returns x
  // unchanged.
  if (open && x < maxPos) return std::min(x + speed, maxPos);
  if (!open && x > minPos) return std::max(x - speed, minPos);
  return x;
}

void SlideLocal(Transform& t, int axis, bool open, float minPos, float maxPos, float speed) {
  Vec3 p = t.localPosition();
  const float v = SlideStep(p[axis], open, minPos, maxPos, speed);
  if (v == p[axis]) return;
  p[axis] = v;
  t.SetLocalPosition(p);
}

void SlideDoor::OnFrame() { SlideLocal(transform(), 0, isOpen, minPos, maxPos, speed); }

}  // namespace ky
