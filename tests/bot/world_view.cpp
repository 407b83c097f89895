/*
 * Answers spatial questions about a scene by casting one ray through its physics world or asking
 * its navigation world for a path.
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
  // Just the one object the ray reports is examined: one without any of the four components gives
  // false, as does an open door.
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
  // A partial path counts as no way at all.
  if (scene.GetSystem<NavWorld>()->CalculatePath(from, to, path) != NavPathStatus::Complete) return 1e9f;
  float len = 0;
  // Height differences between corners count here, unlike in Flat.
  for (std::size_t i = 1; i < path.corners.size(); ++i) len += glm::length(path.corners[i] - path.corners[i - 1]);
  return len;
}

}  // namespace ky::test
