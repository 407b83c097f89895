// One segment of the debug view (collider wireframes, navigation mesh,
// agent paths), in world space. Modules append them to a caller's buffer;
// the renderer draws them when the debug view is on.
#pragma once
#include "platform/core/math.h"

namespace ky {

struct DebugLine {
  Vec3 a{0, 0, 0};
  Vec3 b{0, 0, 0};
  Color color;
};

}  // namespace ky
