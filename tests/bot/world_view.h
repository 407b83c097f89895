// What a player can find out about the game scene by looking and walking,
// shared by the player bot and the scene tests that walk the facility.
#pragma once
#include "platform/core/math.h"

namespace ky {
class Scene;
class Transform;
}  // namespace ky

namespace ky::test {

// Distance on the floor plan, ignoring height.
float Flat(Vec3 a, Vec3 b);
// A closed door, sliding door or curtain straight ahead of the camera, within
// the hand's reach.
bool ClosedDoorAhead(Scene& scene, const Transform& camera);
// Length of the navigation mesh's way from `from` to `to`; very large when
// there is no whole way.
float PathLength(Scene& scene, Vec3 from, Vec3 to);

}  // namespace ky::test
