/*
 * Derives world values by walking up the parent chain on each call; nothing is cached, so a
 * parent's change shows at the next read. The world setters convert through the parent and store
 * only local values.
 */
#include "platform/core/transform.h"

#include "platform/core/game_object.h"

namespace ky {

Transform* Transform::parent() const {
  GameObject* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

Mat4 Transform::localToWorld() const {
  Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
               glm::scale(Mat4(1), localScale_);
  const Transform* p = parent();
  return p ? p->localToWorld() * local : local;
}

Vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? glm::normalize(p->rotation() * localRotation_) : localRotation_;
}

// Multiplies per axis and ignores rotation: a parent scaled (2, 1, 1) over an unscaled child
// turned 90 degrees still gives (2, 1, 1).
Vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(Vec3 world) {
  const Transform* p = parent();
  // Inverts the parent's matrix, so no scale up the chain may be zero.
  localPosition_ = p ? p->InverseTransformPoint(world) : world;
}

void Transform::SetRotation(Quat world) {
  const Transform* p = parent();
  localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * world : world);
}

void Transform::LookAt(Vec3 worldPoint, Vec3 up) {
  Vec3 d = worldPoint - position();
  // A point at the object's own position gives no direction; the rotation then stays.
  if (Normalized(d) != Vec3(0)) SetRotation(LookRotation(d, up));
}

Vec3 Transform::TransformPoint(Vec3 local) const { return Vec3(localToWorld() * Vec4(local, 1)); }

Vec3 Transform::InverseTransformPoint(Vec3 world) const { return Vec3(worldToLocal() * Vec4(world, 1)); }

}  // namespace ky
