/*
 * Enlists an obstacle with its scene's NavWorld, if there is one; disabling withdraws it along
 * with its carved box.
 */
#include "platform/nav/nav_obstacle.h"

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/nav/nav_world.h"

namespace ky {

void NavObstacle::OnEnable() {
  world_ = scene().GetSystem<NavWorld>();
  if (world_) world_->Attach(this);
}

void NavObstacle::OnDisable() {
  if (world_) world_->Detach(this);
  world_ = nullptr;
}

}  // namespace ky
