// A rigid body: the object moves under physics (dynamic) or is moved by its
// transform and pushes dynamic bodies aside (kinematic). Its shape is the
// set of non-trigger colliders on the same object; the body's origin is the
// object's origin. The physics world writes the body's pose back to the
// object after every step, and picks up a pose that code set on the object
// (a teleport) before the next one. The fields below may be changed at any
// time; they apply at the next physics step.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

class btRigidBody;
class btCompoundShape;

namespace ky {

class Collider;
class PhysicsWorld;

enum class ForceMode {
  Force,           // newtons, spread over the next physics step
  Acceleration,    // like Force, ignoring mass
  Impulse,         // an instant change of momentum (N·s)
  VelocityChange,  // an instant change of velocity, ignoring mass
};

class Rigidbody : public Component {
 public:
  float mass = 1.0f;
  // Linear and angular drag: the velocity shrinks by 1 / (1 + dt * drag) each step.
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  // Locks every rotation axis (the player's body never tips over)...
  bool freezeRotation = false;
  // ...or single axes, in world space.
  bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;
  bool freezePositionX = false, freezePositionY = false, freezePositionZ = false;

  Rigidbody();
  ~Rigidbody() override;

  // Linear velocity in world units per second.
  Vec3 velocity() const;
  // Replaces the linear velocity (all three components); wakes the body.
  void SetVelocity(Vec3 v);
  // Angular velocity in radians per second.
  Vec3 angularVelocity() const;
  void SetAngularVelocity(Vec3 w);
  // Adds a force or a velocity change (see ForceMode). Ignored while kinematic.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  // Pushes the body away from `center`: along (body origin - centre), with a
  // strength of `force` falling linearly to zero at `radius` (nothing beyond
  // it; a radius of 0 or less means no falloff) and no upward modifier. With
  // ForceMode::Force it is a force applied during the next physics step.
  void AddExplosionForce(float force, Vec3 center, float radius, ForceMode mode = ForceMode::Force);
  // True when the body is at rest and the simulation has put it to sleep.
  bool IsSleeping() const;
  // Wakes a sleeping body.
  void WakeUp();
  // Puts the body to sleep at once (it wakes when something touches it).
  void Sleep();
  // The body's world position and rotation (its object's, between steps).
  Vec3 position() const;
  Quat rotation() const;
  bool inWorld() const { return body_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class Collider;
  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<btRigidBody> body_;
  std::unique_ptr<btCompoundShape> compound_;
  std::vector<Collider*> colliders_;  // compound children, by child index
  bool needsBuild_ = false;
  Mat4 lastMatrix_{0};  // object matrix after the last write-back
  Vec3 pendingVelocity_{0, 0, 0};
  Vec3 pendingAngular_{0, 0, 0};
  Vec3 pendingForce_{0, 0, 0};  // Force / Acceleration, applied in the next step
  Vec3 stepStartVelocity_{0, 0, 0};
  // Settings as last applied to the Bullet body.
  struct Applied {
    float mass = -1, drag = -1, angularDrag = -1;
    bool useGravity = false, isKinematic = false;
    unsigned locks = 0xffffffffu;
    friend bool operator==(const Applied&, const Applied&) = default;
  } applied_;
};

}  // namespace ky
