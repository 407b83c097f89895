// What a player can find out about the game scene by looking and walking,
// shared by the player bot and the scene tests that walk the facility.
#pragma once
#include <cstddef>

#include "platform/core/math.h"
#include "platform/nav/nav_world.h"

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
// The waypoint (under Level/Waypoints) that puts the most way between the
// player at `me` and the creature at `them`, of those between `minLen` and
// `maxLen` of way from `me`; `me` itself when none is.
Vec3 Refuge(Scene& scene, Vec3 me, Vec3 them, float minLen, float maxLen = 1e8f);

// Follows the navigation mesh's way to a goal: planned again every half
// second or when the goal moves, each corner passed within `reach`.
struct WayFollower {
  NavPath path;
  std::size_t corner = 1;
  Vec3 goal{1e9f};
  float repath = 0;
  // The next corner to walk to from `from` on the way to `to`.
  Vec3 Next(Scene& scene, Vec3 from, Vec3 to, float dt, float reach);
  void Forget() { *this = WayFollower{}; }
};

}  // namespace ky::test
