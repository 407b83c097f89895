// The scene's physics world over Bullet's btDiscreteDynamicsWorld (single
// precision, no threads). Runs headless; needs only Bullet and the core.
//
// Collision objects carry a user index saying what their user pointer is:
// a standalone Collider (static scenery or a trigger) or a Rigidbody whose
// compound children are its colliders. Triggers take part in no Bullet pair
// (their filter mask is empty): their overlaps are tested here, once per
// step, against the broadphase and then exactly with GJK, so sleeping
// bodies are still reported and no contact manifolds are made for them.
#include "platform/physics/physics_world.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace ky {

namespace {

// Every object put into the Bullet world gets one of these two user indices. ColliderOf, the
// trigger search and the ray and overlap queries choose the type to cast the user pointer to by
// this number, so it must be set together with the pointer.
constexpr int kStandalone = 1;
constexpr int kBody = 2;
// Bullet's own filter groups take the bits up to 32, so 64 is the first free one.
constexpr int kTriggerGroup = 64;
// A pair starts touching when a contact point is this close; it keeps
// touching while Bullet keeps any point (within its breaking threshold).
constexpr float kTouchDistance = 0.001f;
// Bullet's broadphase tree multiplies a shape's three extents when it sorts
// itself; bounds near 1e13 overflow that to infinity and corrupt the tree
// (a double free later). Scene values are held to the world's bound, but a
// scale, an animation or code can still reach further, so every shape is
// checked here before Bullet sees it: 10,000 km is far past the world and
// far inside the overflow.
constexpr float kPhysicsBound = 1.0e7f;

bool UsableBounds(const btCollisionShape& shape, const btTransform& t) {
  btVector3 lo, hi;
  shape.getAabb(t, lo, hi);
  // The test asks for "within the bound" and negates it, because NaN fails every comparison: a NaN
  // corner is refused just like an infinite one. Written as "greater than the bound", NaN would
  // pass.
  for (int i = 0; i < 3; ++i)
    if (!(std::fabs(lo[i]) <= kPhysicsBound && std::fabs(hi[i]) <= kPhysicsBound)) return false;
  return true;
}

constexpr float kLinearSleep = 0.1f;   // m/s
constexpr float kAngularSleep = 0.15f;  // rad/s

btVector3 Bt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 Ky(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// The two libraries order quaternions differently: btQuaternion's constructor takes x, y, z, w,
// while Quat's takes w first. Converting anywhere but through these helpers risks swapping the
// parts.
btQuaternion Bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Quat Ky(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// The object's local-to-world matrix, composed directly from position,
// rotation and scale (the physics world reads every collider's each step).
Mat4 WorldMatrix(const Transform& t) {
  // Each column is a rotated axis times that axis's scale, and the parents' matrices are
  // multiplied in front by recursion. A quarter turn about Y has yy = 0.5 and wy = 0.5, so with
  // s.x = 2 the first column is (0, 0, -1) * 2 = (0, 0, -2).
  const Quat q = t.localRotation();
  const Vec3 s = t.localScale(), p = t.localPosition();
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Mat4 m;
  m[0] = Vec4(1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy), 0) * s.x;
  m[1] = Vec4(2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx), 0) * s.y;
  m[2] = Vec4(2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy), 0) * s.z;
  m[3] = Vec4(p, 1);
  const Transform* parent = t.parent();
  return parent ? WorldMatrix(*parent) * m : m;
}

// Position, rotation and per-axis scale of an object matrix (no shear).
void Decompose(const Mat4& m, Vec3& pos, Quat& rot, Vec3& scale) {
  pos = Vec3(m[3]);
  Vec3 c0(m[0]), c1(m[1]), c2(m[2]);
  scale = Vec3(glm::length(c0), glm::length(c1), glm::length(c2));
  // A column of length zero has no direction, so a fixed axis stands in for it. Dividing by the
  // zero scale would put NaN into the rotation and from there into the shape's pose.
  glm::mat3 r(scale.x > 0 ? c0 / scale.x : kRight, scale.y > 0 ? c1 / scale.y : kUp,
              scale.z > 0 ? c2 / scale.z : kForward);
  rot = glm::normalize(glm::quat_cast(r));
}

// The comparison is exact on purpose. WorldMatrix gives the same bits for an untouched transform,
// so any difference means that something was written to the object or one of its parents since the
// stored matrix was taken.
bool SameMatrix(const Mat4& a, const Mat4& b) {
  for (int i = 0; i < 4; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// Drag as scenes set it (v /= 1 + dt * drag per step) as Bullet's damping,
// which scales velocity by (1 - damping)^dt.
float DampingFor(float drag) {
  if (drag <= 0) return 0;
  const float dt = Clock::kFixedDeltaTime;
  // Solves (1 - d)^dt = 1 / (1 + dt * drag) for d. With a step of 0.02 s and drag 1, one step
  // should keep 1 / 1.02 = 0.9804 of the speed; d = 1 - 0.9804^50 = 0.6285, and Bullet's
  // 0.3715^0.02 is 0.9804 again.
  float d = 1.0f - std::pow(1.0f / (1.0f + dt * drag), 1.0f / dt);
  return std::clamp(d, 0.0f, 1.0f);
}

btScalar CombineFriction(const btCollisionObject* a, const btCollisionObject* b) {
  // Frictions of 0.9 and 0.4 give sqrt(0.36) = 0.6. The lower limit of 0 keeps a negative product
  // out of the square root, which would return NaN.
  return std::sqrt(std::max<btScalar>(0, a->getFriction() * b->getFriction()));
}
btScalar CombineRolling(const btCollisionObject* a, const btCollisionObject* b) {
  return std::max(a->getRollingFriction(), b->getRollingFriction());
}
btScalar CombineRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return std::max(a->getRestitution(), b->getRestitution());
}

// Appends to the given list without clearing it, so the caller empties it first. The world's
// queries share candidates_ as that list; starting another query while looping over it would
// change it under the loop.
struct AabbCollector : btBroadphaseAabbCallback {
  std::vector<const void*>* out;
  bool process(const btBroadphaseProxy* p) override {
    out->push_back(p->m_clientObject);
    return true;
  }
};

bool ShapesOverlap(const btCollisionShape* sa, Vec3 pa, Quat ra, const btCollisionShape* sb, Vec3 pb, Quat rb) {
  btTransform ta(Bt(ra), Bt(pa)), tb(Bt(rb), Bt(pb));
  // GJK needs convex shapes. If either one is not, the world-space boxes decide, so a triangle
  // mesh can count as overlapping where only its box is reached.
  if (!sa->isConvex() || !sb->isConvex()) {
    btVector3 a0, a1, b0, b1;
    sa->getAabb(ta, a0, a1);
    sb->getAabb(tb, b0, b1);
    return TestAabbAgainstAabb2(a0, a1, b0, b1);
  }
  auto* ca = static_cast<const btConvexShape*>(sa);
  auto* cb = static_cast<const btConvexShape*>(sb);
  btGjkEpaSolver2::sResults res;
  // Distance works on the shapes without their margins and says false when
  // those cores already intersect.
  if (!btGjkEpaSolver2::Distance(ca, ta, cb, tb, tb.getOrigin() - ta.getOrigin(), res)) return true;
  // The distance is between the cores, so shapes touch once it is no more than both margins
  // together. A btSphereShape is a point with its radius as margin: two of radius 0.5 with centres
  // 0.9 apart overlap, since 0.9 <= 1.0.
  return res.distance <= ca->getMargin() + cb->getMargin();
}

}  // namespace

// The order of the members matters. Each one is built with pointers to those above it, and
// destruction runs backwards, so the world goes first while the solver, broadphase and dispatcher
// it uses still exist.
struct PhysicsWorld::Bullet {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), bt_(std::make_unique<Bullet>()) {
  // These callbacks, like the deactivation time below, are globals of Bullet and not settings of
  // this world. Every PhysicsWorld in the process shares them and sets the same values, so
  // changing one per scene would affect the others.
  gCalculateCombinedFrictionCallback = &CombineFriction;
  gCalculateCombinedRestitutionCallback = &CombineRestitution;
  gCalculateCombinedRollingFrictionCallback = &CombineRolling;
  // A body that has stayed below the sleep thresholds this long sleeps
  // (Bullet's default is 2 s; a stone should settle visibly sooner).
  gDeactivationTime = 1.0f;
  bt_->world.setGravity(btVector3(0, -9.81f, 0));
  // Static colliders update their bounds themselves when they move.
  bt_->world.setForceUpdateAllAabbs(false);
  // Room set aside up front so that stepping and queries in a usual scene rarely allocate. None of
  // these numbers is a limit; the vectors grow past them.
  colliders_.reserve(512);
  bodies_.reserve(64);
  triggers_.reserve(32);
  candidates_.reserve(256);
  stays_.reserve(64);
  touching_.reserve(256);
  touchingNext_.reserve(256);
  contacts_.reserve(64);
}

// The result can be used without a check: when the scene has no world, this names the component
// and its object on stderr and ends the process, so there is no failure to handle.
PhysicsWorld& PhysicsWorld::Require(Component& c, const char* what) {
  PhysicsWorld* w = c.scene().GetSystem<PhysicsWorld>();
  if (!w) {
    std::fprintf(stderr, "kurayami: %s on '%s': the scene has no PhysicsWorld; call InstallPhysics(engine) "
                 "before creating scenes\n", what, c.gameObject().path().c_str());
    std::abort();
  }
  return *w;
}

PhysicsWorld::~PhysicsWorld() {
  // Components normally leave before the world; drop what is left.
  for (Rigidbody* b : bodies_) RemoveBody(*b);
  // The bodies are already gone, so only standalone colliders still have an object in the Bullet
  // world; RemoveStandalone passes over the rest. Clearing world_ keeps a collider that outlives
  // this world from pointing at it.
  for (Collider* c : colliders_) {
    RemoveStandalone(*c);
    c->world_ = nullptr;
  }
}

Vec3 PhysicsWorld::gravity() const { return Ky(bt_->world.getGravity()); }

void PhysicsWorld::SetGravity(Vec3 g) {
  // Bullet's own setter passes over bodies flagged BT_DISABLE_WORLD_GRAVITY, which ApplySettings
  // sets on each one, so the new value is handed to the bodies below. They are also woken, since a
  // sleeping body would otherwise stay put under the new gravity.
  bt_->world.setGravity(Bt(g));
  for (Rigidbody* b : bodies_)
    if (b->body_) {
      b->body_->setGravity(b->useGravity ? Bt(g) : btVector3(0, 0, 0));
      b->body_->activate(true);
    }
}

// ---- membership ----

void PhysicsWorld::ColliderEnabled(Collider& c) {
  // Only queues the collider; Resolve attaches it later, so it does not matter whether the
  // collider or the Rigidbody of an object is enabled first. The id is new on every enable, so a
  // collider switched off and on matches no remembered contact pair and can start touching again.
  c.id_ = nextId_++;
  c.needsAttach_ = true;
  colliders_.push_back(&c);
  structureDirty_ = true;
}

void PhysicsWorld::ColliderDisabled(Collider& c) {
  // The body is noted before the flags are cleared. BuildBody picks its colliders by inBody_ and
  // rigidbody_, so clearing both first is what leaves this one out of the rebuilt compound.
  Rigidbody* rb = c.inBody_ ? c.rigidbody_ : nullptr;
  RemoveStandalone(c);
  c.inBody_ = false;
  c.placed_ = false;
  c.needsAttach_ = false;
  c.rigidbody_ = nullptr;
  c.childIndex_ = -1;
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &c), colliders_.end());
  triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), &c), triggers_.end());
  // The compound holds this collider's shape: rebuild it now, before the
  // collider can go away.
  if (rb && rb->world_) BuildBody(*rb);
}

void PhysicsWorld::BodyEnabled(Rigidbody& b) {
  bodies_.push_back(&b);
  b.needsBuild_ = true;
  // Colliders of this object that were attached before the body came are taken out of the world
  // and queued again, so that the next Resolve can make them part of the body. Those still waiting
  // need nothing, as they will look for the body anyway.
  for (auto& comp : b.gameObject().components())
    if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->world_ == this && !c->needsAttach_ &&
                                                        std::find(colliders_.begin(), colliders_.end(), c) !=
                                                            colliders_.end()) {
      RemoveStandalone(*c);
      c->needsAttach_ = true;
    }
  structureDirty_ = true;
}

void PhysicsWorld::BodyDisabled(Rigidbody& b) {
  RemoveBody(b);
  for (Collider* c : colliders_)
    if (c->rigidbody_ == &b) {
      // A collider that was in the compound has lost its place in the world and is queued, so the
      // next Resolve decides afresh where it belongs. A trigger has its own object and stays
      // placed; it only drops its link to the body.
      if (c->inBody_) {
        c->inBody_ = false;
        c->placed_ = false;
        c->childIndex_ = -1;
        c->needsAttach_ = true;
        structureDirty_ = true;
      } else {
        c->rigidbody_ = nullptr;
      }
    }
  b.colliders_.clear();
  b.needsBuild_ = false;
  // RemoveBody has just saved the velocities so that a rebuild can go on with them. Disabling is
  // not a rebuild, so they are dropped, and the body starts from rest when it is enabled again.
  b.pendingVelocity_ = b.pendingAngular_ = b.pendingForce_ = Vec3(0);
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &b), bodies_.end());
}

void PhysicsWorld::Resolve() {
  // Brings the Bullet world in line with the enabled components. Colliders are attached first,
  // because AttachCollider marks the bodies that need building; the trigger list comes last, when
  // placed_ is final for both kinds.
  structureDirty_ = false;
  int added = 0;
  for (Collider* c : colliders_)
    if (c->needsAttach_) {
      AttachCollider(*c);
      ++added;
    }
  // Trees grown one insertion at a time are deep; many new colliders (a
  // scene coming up, a room shown) are worth a rebuild for faster queries.
  if (added >= 16) bt_->broadphase.optimize();
  for (Rigidbody* b : bodies_)
    if (b->needsBuild_) BuildBody(*b);
  triggers_.clear();
  for (Collider* c : colliders_)
    if (c->isTrigger && c->placed_) triggers_.push_back(c);
}

void PhysicsWorld::AttachCollider(Collider& c) {
  c.needsAttach_ = false;
  Rigidbody* rb = c.gameObject().GetComponent<Rigidbody>();
  // A Rigidbody whose world_ is not this world counts as none, and the collider then becomes
  // static scenery. A trigger keeps the link to its body but still gets an object of its own.
  if (rb && rb->world_ != this) rb = nullptr;
  c.rigidbody_ = rb;
  if (rb && !c.isTrigger) {
    c.inBody_ = true;
    rb->needsBuild_ = true;
  } else {
    c.inBody_ = false;
    PlaceStandalone(c);
  }
}

void PhysicsWorld::PlaceStandalone(Collider& c) {
  Mat4 m = WorldMatrix(c.transform());
  Vec3 pos, scale;
  Quat rot;
  Decompose(m, pos, rot, scale);
  Collider::ShapeKey key = c.Measure(scale);
  // The old shape is kept when its key still matches, then fitted in place if the type can do
  // that, and only otherwise built anew. The key is stored even if Build returns nothing, so it
  // tells what was last tried.
  if (!c.shape_ || !(key == c.key_)) {
    if (!c.shape_ || !c.Refit(*c.shape_, key)) c.shape_ = c.Build(key);
    c.key_ = key;
  }
  c.lastMatrix_ = m;
  c.worldScale_ = scale;
  c.scaledCenter_ = c.center * scale;
  c.shapePos_ = pos + rot * c.scaledCenter_;
  c.shapeRot_ = rot;
  if (!c.shape_) return;
  // A refused collider keeps placed_ false, as one without a shape does. SyncCollider skips
  // unplaced colliders, so it is tried again only when it is next attached.
  if (!UsableBounds(*c.shape_, btTransform(Bt(rot), Bt(c.shapePos_)))) {
    RefuseCollider(c);
    return;
  }
  c.refused_ = false;
  if (!c.object_) c.object_ = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *c.object_;
  o.setCollisionShape(c.shape_.get());
  o.setWorldTransform(btTransform(Bt(rot), Bt(c.shapePos_)));
  o.setUserPointer(&c);
  o.setUserIndex(kStandalone);
  o.setFriction(c.friction);
  o.setRestitution(c.bounciness);
  o.setRollingFriction(c.rollingFriction);
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
  // As Bullet does for static bodies: a sleeping static object is left out
  // of the per-step bounds update (this world updates it when it moves).
  o.setActivationState(ISLAND_SLEEPING);
  // Bullet pairs two objects only if each one's group is in the other's mask, so a mask of 0 rules
  // out all pairs. The trigger still has a box in the broadphase, where queries find it. Scenery
  // leaves other static objects out of its mask, since two of them never need a contact.
  if (c.isTrigger)
    bt_->world.addCollisionObject(&o, kTriggerGroup, 0);
  else
    bt_->world.addCollisionObject(&o, btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
  c.placed_ = true;
  // SyncCollider may come here for a trigger that is already listed, even while PhysicsStep loops
  // over triggers_. The search prevents a double entry, which would report every overlap twice,
  // and keeps the vector from growing under that loop.
  if (c.isTrigger && std::find(triggers_.begin(), triggers_.end(), &c) == triggers_.end()) triggers_.push_back(&c);
}

void PhysicsWorld::RefuseCollider(Collider& c) {
  // The warning comes once per refusal: refused_ stays set until the collider is placed
  // successfully, so a collider that keeps failing does not fill the log.
  if (!c.refused_)
    scene_.engine().log().Warn(c.gameObject().path() + ": collider left out of physics: its bounds are not finite or " +
                               "reach beyond 10,000 km");
  c.refused_ = true;
}

void PhysicsWorld::RemoveStandalone(Collider& c) {
  // Colliders inside a body also have placed_ set but no entry of their own in the world, hence
  // the inBody_ test. The object and shape are kept, so placing the collider again can reuse them.
  if (c.placed_ && !c.inBody_ && c.object_) {
    bt_->world.removeCollisionObject(c.object_.get());
    c.placed_ = false;
  }
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
  if (!b.body_) return;
  // The velocities are saved before the Bullet body is destroyed, and BuildBody puts them back, so
  // a body rebuilt in mid-flight keeps moving. The compound is freed last because the body points
  // at it.
  b.pendingVelocity_ = Ky(b.body_->getLinearVelocity());
  b.pendingAngular_ = Ky(b.body_->getAngularVelocity());
  bt_->world.removeRigidBody(b.body_.get());
  b.body_.reset();
  b.compound_.reset();
}

void PhysicsWorld::BuildBody(Rigidbody& b) {
  b.needsBuild_ = false;
  // The old body and compound must go before the loop below: they hold raw pointers to the
  // colliders' shapes, and Build may replace and free such a shape.
  RemoveBody(b);
  b.colliders_.clear();
  Mat4 m = WorldMatrix(b.transform());
  Vec3 pos, scale;
  Quat rot;
  Decompose(m, pos, rot, scale);
  b.lastMatrix_ = m;
  // No internal tree over the children, and room for four to begin with; a body with a handful of
  // shapes gains little from a tree.
  b.compound_ = std::make_unique<btCompoundShape>(false, 4);
  for (auto& comp : b.gameObject().components()) {
    auto* c = dynamic_cast<Collider*>(comp.get());
    if (!c || c->rigidbody_ != &b || !c->inBody_ || c->world_ != this) continue;
    c->placed_ = false;
    c->childIndex_ = -1;
    if (!b.isKinematic && dynamic_cast<MeshCollider*>(c)) {
      scene_.engine().log().Warn("MeshCollider on '" + c->gameObject().path() +
                                 "' is left out of its moving body: triangle meshes are for static scenery");
      continue;
    }
    Collider::ShapeKey key = c->Measure(scale);
    if (!c->shape_ || !(key == c->key_)) {
      if (!c->shape_ || !c->Refit(*c->shape_, key)) c->shape_ = c->Build(key);
      c->key_ = key;
    }
    if (!c->shape_) continue;
    c->worldScale_ = scale;
    c->lastMatrix_ = m;
    c->scaledCenter_ = c->center * scale;
    c->shapePos_ = pos + rot * c->scaledCenter_;
    if (!UsableBounds(*c->shape_, btTransform(Bt(rot), Bt(c->shapePos_)))) {
      RefuseCollider(*c);
      continue;
    }
    c->refused_ = false;
    c->shapeRot_ = rot;
    // The index is the collider's place both in colliders_ and in the compound, so both must be
    // appended together and in the same order. ColliderOf relies on this to turn Bullet's child
    // index into a collider.
    c->childIndex_ = static_cast<int>(b.colliders_.size());
    c->placed_ = true;
    // The child is offset but not turned, because the body carries the object's rotation. The
    // body's origin, which Bullet takes as its centre of mass, is thus the object's origin, and
    // WriteBack can copy the pose without a correction.
    b.compound_->addChildShape(btTransform(btQuaternion::getIdentity(), Bt(c->scaledCenter_)), c->shape_.get());
    b.colliders_.push_back(c);
  }
  if (b.colliders_.empty()) {
    b.compound_.reset();
    return;  // a body with no shape takes no part in the simulation
  }
  // The mass of 0 is only a placeholder. ApplySettings below sets the real mass and inertia and
  // also adds the body to the world.
  btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, b.compound_.get());
  ci.m_startWorldTransform = btTransform(Bt(rot), Bt(pos));
  b.body_ = std::make_unique<btRigidBody>(ci);
  b.body_->setUserPointer(&b);
  b.body_->setUserIndex(kBody);
  // A Bullet body has a single set of surface values, so those of its first collider count for the
  // whole compound.
  b.body_->setFriction(b.colliders_[0]->friction);
  b.body_->setRestitution(b.colliders_[0]->bounciness);
  b.body_->setRollingFriction(b.colliders_[0]->rollingFriction);
  // Swept-sphere continuous detection keeps small fast bodies (a thrown
  // stone) from passing through walls.
  btVector3 lo, hi;
  b.compound_->getAabb(btTransform::getIdentity(), lo, hi);
  btVector3 ext = (hi - lo) * 0.5f;
  // The thinnest half extent sets the limit. Half extents of 0.1, 0.1 and 0.5 give r = 0.1: the
  // sweep starts when a step moves the body farther than 0.1 and uses a sphere of 0.08. The floor
  // of 0.001 keeps a flat shape from getting 0, which would switch the sweep off.
  float r = std::max(0.001f, std::min({ext.x(), ext.y(), ext.z()}));
  b.body_->setCcdMotionThreshold(r);
  b.body_->setCcdSweptSphereRadius(r * 0.8f);
  b.body_->setSleepingThresholds(kLinearSleep, kAngularSleep);
  ApplySettings(b, true);
  b.body_->setLinearVelocity(Bt(b.pendingVelocity_));
  b.body_->setAngularVelocity(Bt(b.pendingAngular_));
}

void PhysicsWorld::ApplySettings(Rigidbody& b, bool force) {
  if (!b.body_) return;
  Rigidbody::Applied now;
  now.mass = b.mass;
  now.drag = b.drag;
  now.angularDrag = b.angularDrag;
  now.useGravity = b.useGravity;
  now.isKinematic = b.isKinematic;
  // One bit per locked axis: 1, 2 and 4 for turning about X, Y and Z, then 8, 16 and 32 for moving
  // along them. freezeRotation with freezePositionY gives 7 + 16 = 23.
  now.locks = (b.freezeRotation || b.freezeRotationX ? 1u : 0u) | (b.freezeRotation || b.freezeRotationY ? 2u : 0u) |
              (b.freezeRotation || b.freezeRotationZ ? 4u : 0u) | (b.freezePositionX ? 8u : 0u) |
              (b.freezePositionY ? 16u : 0u) | (b.freezePositionZ ? 32u : 0u);
  if (!force && now == b.applied_) return;
  // force comes from BuildBody, whose new body is not in the world yet. In a later call the body
  // is taken out and added again, because Bullet chooses its filter group from the flags and mass
  // at the moment it is added.
  const bool inWorld = !force;
  btRigidBody& body = *b.body_;
  if (inWorld) bt_->world.removeRigidBody(&body);
  if (now.isKinematic) {
    body.setCollisionFlags((body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                           ~btCollisionObject::CF_STATIC_OBJECT);
    body.setMassProps(0, btVector3(0, 0, 0));
    body.setActivationState(DISABLE_DEACTIVATION);
  } else {
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    // Bullet reads a mass of 0 as "static", so a mass that is zero or less becomes one gram, and
    // the body stays movable.
    float mass = b.mass > 0 ? b.mass : 1e-3f;
    btVector3 inertia(0, 0, 0);
    b.compound_->calculateLocalInertia(mass, inertia);
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
    // setActivationState refuses to leave DISABLE_DEACTIVATION, the state a kinematic body is
    // given above. Only the forced form lets a body that stops being kinematic fall asleep again.
    body.forceActivationState(ACTIVE_TAG);
    body.activate(true);
  }
  body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body.setDamping(DampingFor(b.drag), DampingFor(b.angularDrag));
  body.setAngularFactor(btVector3(now.locks & 1u ? 0 : 1, now.locks & 2u ? 0 : 1, now.locks & 4u ? 0 : 1));
  body.setLinearFactor(btVector3(now.locks & 8u ? 0 : 1, now.locks & 16u ? 0 : 1, now.locks & 32u ? 0 : 1));
  bt_->world.addRigidBody(&body);
  // Set after adding. The flag above stops addRigidBody from applying the world's gravity, so a
  // body with useGravity off really keeps zero.
  body.setGravity(b.useGravity && !now.isKinematic ? bt_->world.getGravity() : btVector3(0, 0, 0));
  b.applied_ = now;
}

// ---- sync ----

bool PhysicsWorld::SyncCollider(Collider& c) {
  // Follows a standalone collider; those in a body are handled by SyncBody. The result is true
  // when something changed, including when the collider was dropped from the world.
  if (!c.placed_ || c.inBody_) return false;
  Mat4 m = WorldMatrix(c.transform());
  bool moved = !SameMatrix(m, c.lastMatrix_);
  Vec3 pos = c.shapePos_, scale = c.worldScale_;
  Quat rot = c.shapeRot_;
  if (moved) {
    Decompose(m, pos, rot, scale);
    c.lastMatrix_ = m;
    c.worldScale_ = scale;
  }
  c.object_->setFriction(c.friction);  // plain stores: cheaper than asking what changed
  c.object_->setRestitution(c.bounciness);
  c.object_->setRollingFriction(c.rollingFriction);
  // Measured even when the object has not moved, because a size field can change without touching
  // the matrix. For an unmoved object the scale is the one stored at the last sync.
  Collider::ShapeKey key = c.Measure(scale);
  bool resized = !(key == c.key_);
  Vec3 scaledCenter = c.center * scale;
  bool recentred = !NearlySameSize(scaledCenter, c.scaledCenter_);
  if (!moved && !resized && !recentred) return false;
  if (moved || recentred) {
    c.scaledCenter_ = scaledCenter;
    c.shapePos_ = pos + rot * scaledCenter;
    c.shapeRot_ = rot;
    c.object_->setWorldTransform(btTransform(Bt(rot), Bt(c.shapePos_)));
  }
  if (resized) {
    if (c.Refit(*c.shape_, key)) {
      c.key_ = key;
    } else {
      // Taken out before the shape is replaced, since the object in the world still points at the
      // old one. PlaceStandalone then builds the new shape and enters the collider again with
      // fresh bounds.
      RemoveStandalone(c);
      PlaceStandalone(c);
      return true;
    }
  }
  if (!UsableBounds(*c.shape_, c.object_->getWorldTransform())) {
    RemoveStandalone(c);  // a trigger stays listed, unplaced: the pair search skips it
    RefuseCollider(c);
    return true;
  }
  bt_->world.updateSingleAabb(c.object_.get());
  if (!c.isTrigger) WakeBodiesTouching(*c.object_);
  return true;
}

void PhysicsWorld::WakeBodiesTouching(const btCollisionObject& o) {
  // A door swinging into a resting stone must push it: wake what it reaches.
  btVector3 lo, hi;
  o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
  candidates_.clear();
  AabbCollector collect;
  collect.out = &candidates_;
  bt_->broadphase.aabbTest(lo, hi, collect);
  for (const void* p : candidates_) {
    auto* other = static_cast<btCollisionObject*>(const_cast<void*>(p));
    if (other->getUserIndex() == kBody && !other->isActive()) other->activate(true);
  }
}

void PhysicsWorld::SyncBody(Rigidbody& b) {
  if (!b.body_) return;
  ApplySettings(b, false);
  // Index 0 is valid here: BuildBody creates body_ only when at least one collider made it into
  // the compound, so a live body has a non-empty list.
  b.body_->setFriction(b.colliders_[0]->friction);
  b.body_->setRestitution(b.colliders_[0]->bounciness);
  b.body_->setRollingFriction(b.colliders_[0]->rollingFriction);
  Mat4 m = WorldMatrix(b.transform());
  Vec3 pos, scale;
  Quat rot;
  Decompose(m, pos, rot, scale);
  for (Collider* c : b.colliders_)
    if (!(c->Measure(scale) == c->key_) || !NearlySameSize(c->center * scale, c->scaledCenter_)) {
      BuildBody(b);  // a collider of the body changed size: rebuild its compound
      // The return is needed at once: BuildBody has cleared and refilled the list this loop runs
      // over. It has also set the new pose, so nothing is left to do.
      return;
    }
  if (SameMatrix(m, b.lastMatrix_)) return;
  // Moved by code or animation since the last step: follow it.
  btTransform t(Bt(rot), Bt(pos));
  b.body_->setWorldTransform(t);
  // For a moving body both poses are set, so the jump is not taken for motion. A kinematic body
  // keeps its old interpolation pose, from which Bullet works out the velocity it passes on to
  // what it pushes.
  if (!b.isKinematic) {
    b.body_->setInterpolationWorldTransform(t);
    b.body_->activate(true);
  }
  bt_->world.updateSingleAabb(b.body_.get());
  b.lastMatrix_ = m;
  for (Collider* c : b.colliders_) {
    c->shapePos_ = pos + rot * c->scaledCenter_;
    c->shapeRot_ = rot;
  }
}

void PhysicsWorld::SyncTransforms() {
  // Resolve goes first so that the loops meet finished bodies and placed colliders. Bodies go
  // before standalone colliders, because moved scenery looks in the broadphase for bodies to wake
  // and should find their new bounds.
  if (structureDirty_) Resolve();
  for (Rigidbody* b : bodies_) SyncBody(*b);
  for (Collider* c : colliders_) SyncCollider(*c);
}

void PhysicsWorld::WriteBack(Rigidbody& b) {
  // A kinematic body is led by its transform and not the other way round, and a sleeping one has
  // not moved, so neither is written.
  if (!b.body_ || b.isKinematic || !b.body_->isActive()) return;
  const btTransform& t = b.body_->getWorldTransform();
  Vec3 pos = Ky(t.getOrigin());
  Quat rot = Ky(t.getRotation());
  Transform& tr = b.transform();
  tr.SetPosition(pos);
  tr.SetRotation(rot);
  // Taken from the transform just written and not from Bullet's pose, so that the next SyncBody
  // gets identical bits. A rounding difference would look like a move by code, and the body would
  // be woken every step and never rest.
  b.lastMatrix_ = WorldMatrix(tr);
  for (Collider* c : b.colliders_) {
    c->shapePos_ = pos + rot * c->scaledCenter_;
    c->shapeRot_ = rot;
  }
}

// ---- stepping ----

void PhysicsWorld::PhysicsStep(float dt) {
  SyncTransforms();
  for (Rigidbody* b : bodies_) {
    if (!b->body_) continue;
    // Kept for the contact events: by the time FindContacts runs, the solver has already changed
    // the velocities, and the speed of the impact could no longer be read from the body.
    b->stepStartVelocity_ = Ky(b->body_->getLinearVelocity());
    if (b->pendingForce_ != Vec3(0)) {
      if (!b->isKinematic) {
        b->body_->applyCentralForce(Bt(b->pendingForce_));
        b->body_->activate(true);
      }
      // Cleared for kinematic bodies as well, which ignore the force. Otherwise it would pile up
      // and be released all at once when the body stops being kinematic.
      b->pendingForce_ = Vec3(0);
    }
  }
  // With zero substeps Bullet runs exactly one step of length dt, without an accumulator or
  // interpolation, so the caller alone decides the rhythm.
  bt_->world.stepSimulation(dt, 0, dt);
  ++stepCount_;
  for (Rigidbody* b : bodies_) WriteBack(*b);
  // Triggers riding on bodies follow them before their overlaps are taken.
  for (Collider* t : triggers_)
    if (t->rigidbody_) SyncCollider(*t);
  // Contacts and overlaps are both collected in full before Deliver runs any callback, because
  // game code may disable colliders or change bodies, and that must not happen while Bullet's
  // manifolds are being read.
  FindContacts();
  FindTriggerPairs();
  Deliver();
  steppedThisFrame_ = true;
}

void PhysicsWorld::SceneLoaded() {
  SyncTransforms();
  bt_->broadphase.optimize();
}

void PhysicsWorld::BeforeFrame(float) {
  // A step has synced the transforms already, so only a frame without one needs it here. The flag
  // is cleared each time and covers a single frame.
  if (!steppedThisFrame_) SyncTransforms();
  steppedThisFrame_ = false;
}

Collider* PhysicsWorld::ColliderOf(const void* object, int childIndex) {
  auto* o = static_cast<const btCollisionObject*>(object);
  if (o->getUserIndex() == kStandalone) return static_cast<Collider*>(o->getUserPointer());
  if (o->getUserIndex() == kBody) {
    auto* b = static_cast<Rigidbody*>(o->getUserPointer());
    if (b->colliders_.empty()) return nullptr;
    // Bullet gives -1 where a contact has no child index, and any index out of range falls back to
    // the first collider. Code that walks the children must therefore compare ChildIndex with its
    // counter to notice the end.
    if (childIndex < 0 || childIndex >= static_cast<int>(b->colliders_.size())) childIndex = 0;
    return b->colliders_[static_cast<std::size_t>(childIndex)];
  }
  return nullptr;
}

void PhysicsWorld::FindContacts() {
  touchingNext_.clear();
  contacts_.clear();
  btCollisionDispatcher& d = bt_->dispatcher;
  const int n = d.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    const int k = m->getNumContacts();
    if (k == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    for (int j = 0; j < k; ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      Collider* a = ColliderOf(o0, p.m_index0);
      Collider* b = ColliderOf(o1, p.m_index1);
      if (!a || !b || a == b) continue;
      std::uint32_t lo = std::min(a->id_, b->id_), hi = std::max(a->id_, b->id_);
      // The smaller id goes in the upper half, so the key does not depend on the order in which
      // Bullet names the two. Ids 7 and 3 give 3 * 2^32 + 7 = 12884901895 either way.
      std::uint64_t key = (static_cast<std::uint64_t>(lo) << 32) | hi;
      bool was = std::binary_search(touching_.begin(), touching_.end(), key);
      // A new pair needs a point within kTouchDistance, while a known pair is kept by any point.
      // This keeps a body that hovers around the limit from starting the same contact over and
      // over.
      if (!was && p.getDistance() > kTouchDistance) continue;
      // A linear search, because this list is sorted only after the loop. It also lets just one
      // point per pair through, so a box resting on four corners makes one event.
      if (std::find(touchingNext_.begin(), touchingNext_.end(), key) != touchingNext_.end()) continue;
      touchingNext_.push_back(key);
      if (was) continue;
      Rigidbody* ra = a->inBody_ ? a->rigidbody_ : nullptr;
      Rigidbody* rb = b->inBody_ ? b->rigidbody_ : nullptr;
      contacts_.push_back(ContactEvent{a, b, Ky(p.getPositionWorldOnB()), Ky(p.m_normalWorldOnB),
                                       ra ? ra->stepStartVelocity_ : Vec3(0), rb ? rb->stepStartVelocity_ : Vec3(0)});
    }
  }
  // Sorted for next step's binary search. A pair without a point this time is not carried over, so
  // it counts as new when the two meet again.
  std::sort(touchingNext_.begin(), touchingNext_.end());
  touching_.swap(touchingNext_);
}

void PhysicsWorld::FindTriggerPairs() {
  stays_.clear();
  AabbCollector collect;
  collect.out = &candidates_;
  for (Collider* t : triggers_) {
    if (!t->placed_ || !t->shape_) continue;
    btVector3 lo, hi;
    t->shape_->getAabb(btTransform(Bt(t->shapeRot_), Bt(t->shapePos_)), lo, hi);
    candidates_.clear();
    bt_->broadphase.aabbTest(lo, hi, collect);
    for (const void* obj : candidates_) {
      auto* o = static_cast<const btCollisionObject*>(obj);
      if (o == t->object_.get()) continue;
      if (o->getUserIndex() == kStandalone) {
        auto* c = static_cast<Collider*>(o->getUserPointer());
        if (!c->placed_) continue;
        // Two triggers find each other, so the pair is kept only by the one with the lower id:
        // with ids 4 and 9, trigger 4 records it and trigger 9 skips it.
        if (c->isTrigger && c->id_ < t->id_) continue;  // the pair is taken from the other trigger
        // At least one side must belong to a Rigidbody, so a trigger that merely stands in scenery
        // reports nothing. The next test leaves out colliders of the same body.
        if (!t->rigidbody_ && !c->rigidbody_) continue;
        if (t->rigidbody_ && t->rigidbody_ == c->rigidbody_) continue;
        if (ShapesOverlap(t->shape_.get(), t->shapePos_, t->shapeRot_, c->shape_.get(), c->shapePos_,
                          c->shapeRot_))
          stays_.push_back(TriggerPair{t, c});
      } else if (o->getUserIndex() == kBody) {
        auto* b = static_cast<Rigidbody*>(o->getUserPointer());
        if (b == t->rigidbody_) continue;
        // The broadphase knows only the box around the whole body, so each collider is tested by
        // itself, and a body can add several pairs with the same trigger.
        for (Collider* c : b->colliders_)
          if (ShapesOverlap(t->shape_.get(), t->shapePos_, t->shapeRot_, c->shape_.get(), c->shapePos_,
                            c->shapeRot_))
            stays_.push_back(TriggerPair{t, c});
      }
    }
  }
}

namespace {
template <class F>
void ForEachLiveComponent(GameObject& o, F&& f) {
  // By index: a callback may add components to the object.
  for (std::size_t i = 0; i < o.components().size(); ++i) {
    Component* c = o.components()[i].get();
    if (c->isActiveAndEnabled()) f(*c);
  }
}
}  // namespace

void PhysicsWorld::Deliver() {
  for (const TriggerPair& p : stays_) {
    if (!p.trigger->inWorld() || !p.other->inWorld()) continue;
    ForEachLiveComponent(p.trigger->gameObject(), [&](Component& c) { c.OnTriggerStay(*p.other); });
    // Asked again because the callbacks just run may have disabled either collider; the other side
    // is then not told about it.
    if (!p.trigger->inWorld() || !p.other->inWorld()) continue;
    ForEachLiveComponent(p.other->gameObject(), [&](Component& c) { c.OnTriggerStay(*p.trigger); });
  }
  for (const ContactEvent& e : contacts_) {
    if (!e.a->inWorld() || !e.b->inWorld()) continue;
    // The velocity is that of the other object relative to the receiver. If a moves at 3 m/s into
    // a wall b, a is told -3 along that axis and b is told +3. The normal is flipped likewise, so
    // it points toward the receiver each time.
    Collision ca{e.b, &e.b->gameObject(), e.b->inBody_ ? e.b->rigidbody_ : nullptr, e.a, e.point, e.normalOnB,
                 e.velocityB - e.velocityA};
    ForEachLiveComponent(e.a->gameObject(), [&](Component& c) { c.OnCollisionStart(ca); });
    if (!e.a->inWorld() || !e.b->inWorld()) continue;
    Collision cb{e.a, &e.a->gameObject(), e.a->inBody_ ? e.a->rigidbody_ : nullptr, e.b, e.point, -e.normalOnB,
                 e.velocityA - e.velocityB};
    ForEachLiveComponent(e.b->gameObject(), [&](Component& c) { c.OnCollisionStart(cb); });
  }
}

// ---- queries ----

namespace {

// Bit n of the mask stands for layer n: for layer 3 and mask 8, 8 >> 3 = 1, so the object counts.
// Layers must be 0 to 31 for the shift to be defined.
bool LayerIn(const GameObject& o, std::uint32_t mask) { return (mask >> o.layer()) & 1u; }

}  // namespace

// Walks the broadphase along the ray. Boxes, spheres and capsules are hit
// exactly here (cheaper and sharper than Bullet's convex casts, which count
// the collision margin); triangle meshes go on to Bullet's own test and come
// back through addSingleResult.
struct PhysicsWorld::RayCollector : btCollisionWorld::RayResultCallback {
  Vec3 origin{}, dir{};
  float length = 0;
  std::uint32_t mask = 0;
  bool hitTriggers = false;
  RaycastHit* buf = nullptr;
  int cap = 0;
  // Mutable because the exact hits are recorded inside needsCollision, which Bullet declares
  // const.
  mutable int count = 0;

  // Hits farther than this cannot make it into the buffer.
  float Limit() const { return count == cap ? buf[cap - 1].distance : length; }

  void Record(Collider* c, float dist, Vec3 normal) const {
    // A collider has at most one entry in the buffer. A nearer hit on it removes the old entry and
    // is inserted again, since its place in the order may have changed.
    for (int i = 0; i < count; ++i)
      if (buf[i].collider == c) {
        if (buf[i].distance <= dist) return;
        for (int j = i; j + 1 < count; ++j) buf[j] = buf[j + 1];
        --count;
        break;
      }
    if (count == cap && dist >= buf[cap - 1].distance) return;
    // Inserts in order of distance. With room for two and hits at 1 and 4, a new one at 2 starts
    // at the last slot, finds 1 in front of it and stays there, so the hit at 4 drops out.
    int at = count < cap ? count : cap - 1;
    while (at > 0 && buf[at - 1].distance > dist) {
      buf[at] = buf[at - 1];
      --at;
    }
    RaycastHit& h = buf[at];
    h.collider = c;
    h.gameObject = &c->gameObject();
    h.rigidbody = c->attachedRigidbody();
    h.distance = dist;
    h.point = origin + dir * dist;
    h.normal = normal;
    if (count < cap) ++count;
  }

  // False when the collider has an exact ray test (done here); true when
  // Bullet must test its triangles.
  bool Exact(Collider* c) const {
    if (!PhysicsWorld::HasExactRay(*c)) return false;
    float t;
    Vec3 n;
    if (PhysicsWorld::ExactRay(*c, origin, dir, Limit(), t, n)) Record(c, t, n);
    return true;
  }

  // More than a filter: exact shapes are tested and recorded right here as a side effect. True is
  // returned only when triangles remain for Bullet to test, and false means that this object is
  // finished.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == kStandalone) {
      auto* c = static_cast<Collider*>(o->getUserPointer());
      if (!c->inWorld() || !LayerIn(c->gameObject(), mask)) return false;
      if (c->isTrigger && !hitTriggers) return false;
      if (c->ContainsPoint(origin)) return false;
      return !Exact(c);
    }
    if (o->getUserIndex() == kBody) {
      auto* b = static_cast<Rigidbody*>(o->getUserPointer());
      if (!LayerIn(b->gameObject(), mask)) return false;
      bool needBullet = false;
      for (std::size_t i = 0;; ++i) {
        Collider* c = PhysicsWorld::ColliderOf(o, static_cast<int>(i));
        // ColliderOf falls back to the first collider past the end, so the index check ends the
        // loop. With two colliders, i = 2 returns the one with index 0, and 0 != 2 stops it.
        if (!c || PhysicsWorld::ChildIndex(*c) != static_cast<int>(i)) break;
        if (!c->ContainsPoint(origin) && !Exact(c)) needBullet = true;
      }
      return needBullet;
    }
    return false;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const btCollisionObject* o = r.m_collisionObject;
    int child = (o->getUserIndex() == kBody && r.m_localShapeInfo) ? r.m_localShapeInfo->m_triangleIndex : 0;
    Collider* c = PhysicsWorld::ColliderOf(o, child);
    // If a compound holds a mesh, Bullet tests all its children. The boxes, spheres and capsules
    // were already dealt with exactly, so their results are passed over here, margin and all.
    if (c && !PhysicsWorld::HasExactRay(*c) && !c->ContainsPoint(origin)) {
      btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      Vec3 nn = Normalized(Ky(n));
      if (glm::dot(nn, dir) > 0) nn = -nn;  // a mesh seen from behind
      Record(c, r.m_hitFraction * length, nn);
    }
    // Until the buffer is full this is 1, so Bullet goes on reporting hits at any distance. Once
    // it is full, the farthest entry sets the limit: 5 on a ray of 20 gives 0.25, and anything
    // beyond is cut off early.
    m_closestHitFraction = Limit() / length;
    return m_closestHitFraction;
  }
};

bool PhysicsWorld::HasExactRay(const Collider& c) { return c.HasExactRay(); }

bool PhysicsWorld::ExactRay(const Collider& c, Vec3 origin, Vec3 dir, float maxT, float& t, Vec3& normal) {
  // The ray is moved into the shape's frame by a shift and a rotation only. Neither changes
  // lengths, because key_ already holds world sizes, so t is valid in the world as it is and only
  // the normal has to be turned back.
  const Quat inv = glm::inverse(c.shapeRot_);
  Vec3 n;
  if (!c.LocalRay(inv * (origin - c.shapePos_), inv * dir, maxT, c.key_, t, n)) return false;
  normal = c.shapeRot_ * n;
  return true;
}

int PhysicsWorld::ChildIndex(const Collider& c) { return c.childIndex_; }

int PhysicsWorld::RaycastNonAlloc(Vec3 origin, Vec3 direction, RaycastHit* buffer, int bufferSize,
                                  float maxDistance, std::uint32_t layerMask, QueryTriggers triggers) {
  Vec3 dir = Normalized(direction);
  // The distance test is negated so that NaN is turned away along with zero and negative values.
  if (bufferSize <= 0 || dir == Vec3(0) || !(maxDistance > 0)) return 0;
  // Picks up colliders and bodies enabled or disabled since the last sync, but does not follow
  // moved transforms: objects are hit where the last sync or step left them.
  if (structureDirty_) Resolve();
  // Capped so that an unlimited maxDistance still gives a finite end point for Bullet and finite
  // hit fractions.
  float length = std::min(maxDistance, kMaxRayDistance);
  RayCollector cb;
  cb.origin = origin;
  cb.dir = dir;
  cb.length = length;
  cb.mask = layerMask;
  cb.hitTriggers = triggers == QueryTriggers::Collide;
  cb.buf = buffer;
  cb.cap = bufferSize;
  bt_->world.rayTest(Bt(origin), Bt(origin + dir * length), cb);
  return cb.count;
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                           QueryTriggers triggers) {
  // A buffer of one keeps just the nearest hit. The local copy leaves the caller's hit untouched
  // when nothing is found.
  RaycastHit h;
  if (RaycastNonAlloc(origin, direction, &h, 1, maxDistance, layerMask, triggers) == 0) return false;
  hit = h;
  return true;
}

int PhysicsWorld::OverlapSphere(Vec3 center, float radius, Collider** buffer, int bufferSize,
                                std::uint32_t layerMask, QueryTriggers triggers) {
  if (bufferSize <= 0 || !(radius > 0)) return 0;
  if (structureDirty_) Resolve();
  btSphereShape sphere(radius);
  btVector3 r(radius, radius, radius);
  candidates_.clear();
  AabbCollector collect;
  collect.out = &candidates_;
  bt_->broadphase.aabbTest(Bt(center) - r, Bt(center) + r, collect);
  int count = 0;
  auto test = [&](Collider* c) {
    // Stops adding once the buffer is full. The results come in broadphase order, not by distance,
    // so with a short buffer it is not defined which colliders are left out.
    if (count >= bufferSize || !c->placed_ || !LayerIn(c->gameObject(), layerMask)) return;
    if (c->isTrigger && triggers == QueryTriggers::Ignore) return;
    if (ShapesOverlap(&sphere, center, Quat(1, 0, 0, 0), c->shape_.get(), c->shapePos_, c->shapeRot_))
      buffer[count++] = c;
  };
  for (const void* obj : candidates_) {
    auto* o = static_cast<const btCollisionObject*>(obj);
    if (o->getUserIndex() == kStandalone)
      test(static_cast<Collider*>(o->getUserPointer()));
    else if (o->getUserIndex() == kBody)
      for (Collider* c : static_cast<Rigidbody*>(o->getUserPointer())->colliders_) test(c);
  }
  return count;
}

// ---- debug view ----

void PhysicsWorld::AppendDebugLines(std::vector<DebugLine>& out) const {
  const Color kStatic{0.2f, 0.9f, 0.2f, 1}, kTrigger{1, 0.9f, 0.1f, 1}, kAwake{0.1f, 0.9f, 1, 1},
      kAsleep{0.5f, 0.5f, 0.5f, 1}, kKinematic{0.2f, 0.3f, 1, 1};
  for (const Collider* c : colliders_) {
    if (!c->placed_) continue;
    Color color = kStatic;
    // The trigger colour comes first, so a trigger riding on a body is not painted with the body's
    // state. Solid colliders of a body then show whether it is kinematic, asleep or awake.
    if (c->isTrigger)
      color = kTrigger;
    else if (c->inBody_ && c->rigidbody_)
      color = c->rigidbody_->isKinematic ? kKinematic : c->rigidbody_->IsSleeping() ? kAsleep : kAwake;
    // Drawn from the stored pose and key, so the lines show what the physics world works with,
    // even if the transform has been changed since.
    c->Wireframe(c->shapePos_, c->shapeRot_, c->key_, color, out);
  }
}

}  // namespace ky
