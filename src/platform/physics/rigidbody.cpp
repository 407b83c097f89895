// Rigid bodies over Bullet's btRigidBody with a compound of the object's
// colliders. Velocity and forces asked for while the body is out of the
// world are kept and applied when it enters.
#include "platform/physics/rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_world.h"

namespace ky {

namespace {
Vec3 Ky(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btVector3 Bt(Vec3 v) { return {v.x, v.y, v.z}; }
}  // namespace

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() = default;

// The world is looked up again on each enable, because OnDisable clears the pointer.
void Rigidbody::OnEnable() {
  world_ = &PhysicsWorld::Require(*this, "Rigidbody");
  world_->BodyEnabled(*this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->BodyDisabled(*this);
  world_ = nullptr;
}

Vec3 Rigidbody::velocity() const { return body_ ? Ky(body_->getLinearVelocity()) : pendingVelocity_; }

void Rigidbody::SetVelocity(Vec3 v) {
  if (!body_) {
    pendingVelocity_ = v;
    return;
  }
  // An exact comparison, so writing an unchanged velocity each frame, such as zero on a resting
  // body, does not keep waking it.
  if (Ky(body_->getLinearVelocity()) != v) {
    body_->setLinearVelocity(Bt(v));
    if (!isKinematic) body_->activate(true);
  }
}

Vec3 Rigidbody::angularVelocity() const { return body_ ? Ky(body_->getAngularVelocity()) : pendingAngular_; }

void Rigidbody::SetAngularVelocity(Vec3 w) {
  if (!body_) {
    pendingAngular_ = w;
    return;
  }
  // No comparison here, unlike SetVelocity: even an unchanged value wakes a dynamic body.
  body_->setAngularVelocity(Bt(w));
  if (!isKinematic) body_->activate(true);
}

void Rigidbody::AddForce(Vec3 f, ForceMode mode) {
  if (isKinematic) return;
  // A mass of zero or less counts as 1, which keeps the impulse division finite.
  float m = mass > 0 ? mass : 1.0f;
  switch (mode) {
    case ForceMode::Force: pendingForce_ += f; break;
    // Stored as a force, so scaled by mass: acceleration 3 on mass 2 adds 6.
    case ForceMode::Acceleration: pendingForce_ += f * m; break;
    // Going through velocity() and SetVelocity lets impulses accumulate in pendingVelocity_ while
    // there is no Bullet body.
    case ForceMode::Impulse: SetVelocity(velocity() + f / m); break;
    case ForceMode::VelocityChange: SetVelocity(velocity() + f); break;
  }
  if (body_) body_->activate(true);
}

void Rigidbody::AddExplosionForce(float force, Vec3 center, float radius, ForceMode mode) {
  Vec3 d = position() - center;
  float dist = glm::length(d);
  float k = 1.0f;
  if (radius > 0) {
    if (dist > radius) return;
    // With radius 4, a body 1 away gets 0.75 of the force, and one exactly at the radius gets
    // zero.
    k = 1.0f - dist / radius;
  }
  // At the centre itself the offset has no usable direction, and dividing by its length could give
  // NaN.
  Vec3 dir = dist > 1e-5f ? d / dist : kUp;
  AddForce(dir * (force * k), mode);
}

bool Rigidbody::IsSleeping() const { return body_ && body_->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::WakeUp() {
  if (body_) body_->activate(true);
}

void Rigidbody::Sleep() {
  if (!body_ || isKinematic) return;
  // Velocities are cleared first, or the body would resume its old motion on waking.
  body_->setLinearVelocity(btVector3(0, 0, 0));
  body_->setAngularVelocity(btVector3(0, 0, 0));
  body_->setActivationState(ISLAND_SLEEPING);
}

Vec3 Rigidbody::position() const { return body_ ? Ky(body_->getWorldTransform().getOrigin()) : transform().position(); }

Quat Rigidbody::rotation() const {
  if (!body_) return transform().rotation();
  btQuaternion q = body_->getWorldTransform().getRotation();
  // Quat takes w first.
  return Quat(q.w(), q.x(), q.y(), q.z());
}

}  // namespace ky
