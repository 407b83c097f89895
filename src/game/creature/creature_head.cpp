/*
 * Each frame chooses a wanted yaw from the chase or the path, moves the stored yaw toward it by a
 * limited step and writes it to the look node. While the creature is paused the yaw holds, except
 * on the game-over screen, which is tested first and zeroes it.
 */
#include "game/creature/creature_head.h"

#include <algorithm>
#include <cmath>

#include "game/creature/creature.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/nav/nav_agent.h"

namespace ky {

void CreatureHead::OnFrame() {
  if (creature->gameOverCanvas && creature->gameOverCanvas->activeSelf()) {
    yaw = 0;
  } else if (!creature->pause) {
    const Transform& body = creature->transform();
    Vec3 to{0, 0, 0};
    if (creature->motion == CreatureMotion::Run && creature->cam) {
      to = creature->cam->transform().position() - body.position();
    } else if (const NavAgent* agent = creature->gameObject().GetComponent<NavAgent>(); agent && agent->hasPath()) {
      to = agent->steeringTarget() - body.position();
    }
    float want = 0;
    // The turn in the body's own frame: x right, z forward.
    const Vec3 local = glm::inverse(body.rotation()) * Vec3(to.x, 0, to.z);
    // Squared length: a target within 0.2 units on the flat gives no steady direction, so the head
    // eases back to centre.
    if (local.x * local.x + local.z * local.z > 0.04f)
      want = std::clamp(std::atan2(local.x, local.z) * 57.29578f, -maxTurn, maxTurn);
    // At 540 degrees per second, a frame of 1/60 s allows 9 degrees.
    const float step = turnSpeed * engine().clock().deltaTime;
    yaw += std::clamp(want - yaw, -step, step);
  }
  look->transform().SetLocalRotation(EulerToQuat(Vec3(0, yaw, 0)));
}

}  // namespace ky
