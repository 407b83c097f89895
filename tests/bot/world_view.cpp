/*
 * Answers questions about the scene from physics ray casts and navigation mesh paths. Refuge ranks
 * waypoints by PathLength, which turns an unreachable goal into 1e9 so that lengths can be
 * compared without a separate status. WayFollower alone keeps state: its path, corner and goal
 * carry over between calls, so each walker needs its own.
 */
#include "bot/world_view.h"

#include <glm/geometric.hpp>

#include "game/interaction/door.h"
#include "game/interaction/shower_curtain.h"
#include "game/interaction/slide_door.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/nav/nav_world.h"
#include "platform/physics/physics_world.h"

namespace ky::test {

float Flat(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

bool ClosedDoorAhead(Scene& scene, const Transform& cam) {
  RaycastHit hit;
  if (!scene.GetSystem<PhysicsWorld>()->Raycast(cam.position(), cam.forward(), hit, 2.2f)) return false;
  GameObject& o = *hit.gameObject;
  if (auto* d = o.GetComponent<Door>()) return !d->IsOpen();
  if (auto* d = o.GetComponent<DoubleDoor>()) return !d->IsOpen();
  if (auto* d = o.GetComponent<SlideDoor>()) return !d->IsOpen();
  if (auto* d = o.GetComponent<ShowerCurtain>()) return !d->IsOpen();
  return false;
}

float PathLength(Scene& scene, Vec3 from, Vec3 to) {
  NavPath path;
  if (scene.GetSystem<NavWorld>()->CalculatePath(from, to, path) != NavPathStatus::Complete) return 1e9f;
  float len = 0;
  for (std::size_t i = 1; i < path.corners.size(); ++i) len += glm::length(path.corners[i] - path.corners[i - 1]);
  return len;
}

Vec3 Refuge(Scene& scene, Vec3 me, Vec3 them, float minLen, float maxLen) {
  Vec3 refuge = me;
  float best = -1e9f;
  GameObject* points = scene.Find("Level/Waypoints");
  for (std::size_t i = 0; points && i < points->childCount(); ++i) {
    const Vec3 w = points->child(i)->transform().position();
    const float mine = PathLength(scene, me, w);
    // Unreachable waypoints measure 1e9 and are dropped here even when maxLen is larger.
    if (mine > 1e8f || mine < minLen || mine > maxLen) continue;
    // A waypoint 10 from me and 25 from them scores 15; one they cannot reach scores close to 1e9
    // and wins.
    const float score = PathLength(scene, them, w) - mine;
    if (score > best) {
      best = score;
      refuge = w;
    }
  }
  return refuge;
}

Vec3 WayFollower::Next(Scene& scene, Vec3 from, Vec3 to, float dt, float reach) {
  repath -= dt;
  if (repath <= 0 || Flat(goal, to) > 0.3f) {
    scene.GetSystem<NavWorld>()->CalculatePath(from, to, path);
    corner = 1;
    repath = 0.5f;
    goal = to;
  }
  while (corner + 1 < path.corners.size() && Flat(from, path.corners[corner]) < reach) ++corner;
  // The last corner is never passed, and a path with fewer than two corners falls back to the goal
  // itself.
  return corner < path.corners.size() ? path.corners[corner] : to;
}

}  // namespace ky::test
