#include "game/creature/catch_framing.h"

#include <glm/geometric.hpp>

#include "game/core/player.h"
#include "game/creature/creature.h"
#include "platform/core/game_object.h"

namespace ky {

void CatchFraming::OnFrame() {
  if (!creature->cam || !creature->target || !creature->gameOverCanvas) return;
  const bool caught = creature->gameOverCanvas->activeSelf();
  if (caught && !framed) {
    Frame();
    framed = true;
  } else if (!caught && framed) {
    model->transform().SetLocalPosition(Vec3(0));
    framed = false;
  }
  if (!caught) AimTarget();
}

void CatchFraming::AimTarget() {
  const Vec3 eye = creature->cam->transform().position();
  Vec3 to = creature->transform().position() - eye;
  to.y = 0;
  const float len = glm::length(to);
  const Vec3 dir = len > 1e-4f ? to / len : creature->cam->transform().forward();
  aim_ = eye + dir * faceDistance;
  creature->target->transform().SetPosition(aim_);
}

void CatchFraming::Frame() {
  // Aimed again from where both stand now (the catch may come within the
  // frame the creature arrived), and the caught player turned to it, level.
  AimTarget();
  if (creature->player) {
    Transform& body = creature->player->transform();
    const Vec3 look = aim_ - creature->cam->transform().position();
    if (glm::length(look) > 1e-4f) body.SetRotation(LookRotation(look, kUp));
  }
  // The creature has turned level to face the camera, so the aimed point
  // lies straight ahead of it; the shift brings the face's last pose there.
  const Vec3 want = creature->transform().InverseTransformPoint(aim_);
  const Vec3 shift = want - faceAtEnd;
  model->transform().SetLocalPosition(Vec3(0, shift.y, shift.z));
}

}  // namespace ky
