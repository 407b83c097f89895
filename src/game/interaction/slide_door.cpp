#include "game/interaction/slide_door.h"

#include <algorithm>

#include "platform/core/game_object.h"

namespace ky {

float SlideStep(float x, bool open, float minPos, float maxPos, float speed) {
  if (open && x < maxPos) return std::min(x + speed, maxPos);
  if (!open && x > minPos) return std::max(x - speed, minPos);
  return x;
}

void SlideDoor::OnFrame() {
  Vec3 p = transform().localPosition();
  float x = SlideStep(p.x, isOpen, minPos, maxPos, speed);
  if (x == p.x) return;
  p.x = x;
  transform().SetLocalPosition(p);
}

}  // namespace ky
