// Position, rotation and scale of an object relative to its parent, and the
// world values derived from the parent chain. Rotations compose parent first
// (world = parent * local); scale is taken per axis without shear.
#pragma once
#include "platform/core/math.h"

namespace ky {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  // Values relative to the parent (the world for a root object).
  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; }
  void SetLocalRotation(Quat q) { localRotation_ = glm::normalize(q); }
  void SetLocalEulerAngles(Vec3 degrees) { localRotation_ = EulerToQuat(degrees); }
  void SetLocalScale(Vec3 s) { localScale_ = s; }

  // World values.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
  Vec3 lossyScale() const;
  void SetPosition(Vec3 world);
  void SetRotation(Quat world);
  void SetEulerAngles(Vec3 degrees) { SetRotation(EulerToQuat(degrees)); }

  // Unit axes of the world rotation.
  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }

  // Turns the object so its forward points at `worldPoint`.
  void LookAt(Vec3 worldPoint, Vec3 up = kUp);
  // Moves by `delta` in world space.
  void Translate(Vec3 delta) { SetPosition(position() + delta); }
  // Rotates by Euler degrees about the object's own axes.
  void Rotate(Vec3 degrees) { SetLocalRotation(localRotation_ * EulerToQuat(degrees)); }

  // Local-to-world matrix (translation * rotation * scale up the chain).
  Mat4 localToWorld() const;
  Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
  // World point to this object's local space and back.
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformPoint(Vec3 local) const;
  // Direction (rotation only) between local and world space.
  Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }

  GameObject& gameObject() const { return owner_; }
  Transform* parent() const;

 private:
  GameObject& owner_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
};

}  // namespace ky
