// Colliders: the shapes an object has in the physics world. A collider lives
// on its object's layer, follows its object's transform (the physics world
// reads every collider's pose once per step and before frame logic runs, so
// code and animation may move static colliders freely) and takes its world
// size from the object's scale. Size and centre changes made at run time take
// effect at the next sync. A hidden object's colliders are out of the world.
//
// A collider on an object that also has a Rigidbody is part of that body
// (unless it is a trigger, which never pushes anything and only follows the
// body); a Rigidbody on a parent object does not take it. Every other
// collider is static scenery. isTrigger is read when the collider enters
// the world (on enable).
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/debug_line.h"
#include "platform/core/math.h"

class btCollisionShape;
class btCollisionObject;

namespace ky {

class PhysicsWorld;
class Rigidbody;
class MeshShape;

// An axis-aligned box in world space.
struct Bounds {
  Vec3 center{0, 0, 0};
  Vec3 extents{0, 0, 0};  // half the size
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }
  // True when the point lies inside or on the box.
  bool Contains(Vec3 p) const;
};

// Sizes and offsets read back from world matrices: equal when they differ by
// no more than rounding (a few millionths, relative).
inline bool NearlySameSize(float a, float b) {
  float scale = std::max(1.0f, std::max(std::abs(a), std::abs(b)));
  return std::abs(a - b) <= 4e-6f * scale;
}
inline bool NearlySameSize(Vec3 a, Vec3 b) {
  return NearlySameSize(a.x, b.x) && NearlySameSize(a.y, b.y) && NearlySameSize(a.z, b.z);
}

class Collider : public Component {
 public:
  // Offset of the shape from the object's origin, in the object's local units.
  Vec3 center{0, 0, 0};
  // A trigger reports what is inside it (OnTriggerStay) and pushes nothing.
  bool isTrigger = false;
  // Surface friction; a pair uses the geometric mean of its two values, so a
  // frictionless body (0) slides along everything.
  float friction = 0.6f;
  // Restitution 0-1; a pair bounces with the larger of its two values.
  float bounciness = 0.0f;
  // Resistance to rolling, so that a ball or a stone comes to rest; a pair
  // uses the larger of its two values.
  float rollingFriction = 0.1f;

  Collider();
  ~Collider() override;

  // The live Rigidbody on this collider's object, or nullptr.
  Rigidbody* attachedRigidbody() const { return rigidbody_; }
  // World-space bounds as of the last sync; zero-sized while out of the world.
  Bounds bounds() const;
  // True while the collider takes part in the physics world.
  bool inWorld() const { return world_ != nullptr && placed_; }
  // True when a world point lies inside the shape (as of the last sync).
  // Rays that start inside a collider do not hit it.
  bool ContainsPoint(Vec3 world) const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Numbers that describe the shape in world units for the given world
  // scale; when they change, the shape is refitted or rebuilt.
  struct ShapeKey {
    float v[4] = {0, 0, 0, 0};
    unsigned version = 0;
    // Sizes are read back from world matrices, where a turned object's scale
    // comes out a rounding step off: a change of a few millionths is no
    // change (a rebuilt body would wake and never come to rest).
    friend bool operator==(const ShapeKey& a, const ShapeKey& b) {
      if (a.version != b.version) return false;
      for (int i = 0; i < 4; ++i)
        if (!NearlySameSize(a.v[i], b.v[i])) return false;
      return true;
    }
  };

  virtual ShapeKey Measure(Vec3 scale) const = 0;
  // A new Bullet shape for the key (nullptr when it cannot be made).
  virtual std::unique_ptr<btCollisionShape> Build(const ShapeKey& key) = 0;
  // Changes `shape` in place to fit the key; false when it must be rebuilt.
  virtual bool Refit(btCollisionShape& /*shape*/, const ShapeKey& /*key*/) { return false; }
  // Appends the wireframe of the shape at `pose` (world, shape frame).
  virtual void Wireframe(Vec3 pos, Quat rot, const ShapeKey& key, Color color, std::vector<DebugLine>& out) const = 0;
  // True when a point in the shape's own frame (world units) is inside.
  virtual bool LocalContains(Vec3 p, const ShapeKey& key) const = 0;
  // Exact ray test in the shape's frame from an origin outside the shape:
  // the entry distance along the unit direction d (within maxT) and the
  // outward normal there. Shapes without one return false from
  // HasExactRay() and leave rays to Bullet.
  virtual bool HasExactRay() const { return true; }
  virtual bool LocalRay(Vec3 o, Vec3 d, float maxT, const ShapeKey& key, float& t, Vec3& n) const = 0;

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;
  PhysicsWorld* world_ = nullptr;
  Rigidbody* rigidbody_ = nullptr;        // the object's live body (triggers too)
  bool inBody_ = false;                   // part of rigidbody_'s compound shape
  bool placed_ = false;                   // has a shape and is in the Bullet world
  bool refused_ = false;                  // left out: its bounds are unusable (warned once)
  bool needsAttach_ = false;
  std::uint32_t id_ = 0;                  // unique within the world, for pair keys
  int childIndex_ = -1;                   // index in the body's compound
  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btCollisionObject> object_;  // a standalone (static or trigger) collider
  ShapeKey key_;
  Vec3 scaledCenter_{0, 0, 0};  // center in world units, in the object's rotation frame
  Mat4 lastMatrix_{0};          // object matrix at the last sync
  Vec3 worldScale_{1, 1, 1};    // object scale at the last sync
  Vec3 shapePos_{0, 0, 0};      // world pose of the shape's frame
  Quat shapeRot_{1, 0, 0, 0};
};

// A box of `size` around `center`, turned with its object.
class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};

 protected:
  ShapeKey Measure(Vec3 scale) const override;
  std::unique_ptr<btCollisionShape> Build(const ShapeKey& key) override;
  bool Refit(btCollisionShape& shape, const ShapeKey& key) override;
  void Wireframe(Vec3 pos, Quat rot, const ShapeKey& key, Color color, std::vector<DebugLine>& out) const override;
  bool LocalContains(Vec3 p, const ShapeKey& key) const override;
  bool LocalRay(Vec3 o, Vec3 d, float maxT, const ShapeKey& key, float& t, Vec3& n) const override;
};

// A sphere of `radius` (scaled by the largest axis of the object's scale).
class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

 protected:
  ShapeKey Measure(Vec3 scale) const override;
  std::unique_ptr<btCollisionShape> Build(const ShapeKey& key) override;
  bool Refit(btCollisionShape& shape, const ShapeKey& key) override;
  void Wireframe(Vec3 pos, Quat rot, const ShapeKey& key, Color color, std::vector<DebugLine>& out) const override;
  bool LocalContains(Vec3 p, const ShapeKey& key) const override;
  bool LocalRay(Vec3 o, Vec3 d, float maxT, const ShapeKey& key, float& t, Vec3& n) const override;
};

// An upright capsule (along the object's Y axis): `height` is the full
// length including both caps, never less than twice the radius.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;

 protected:
  ShapeKey Measure(Vec3 scale) const override;
  std::unique_ptr<btCollisionShape> Build(const ShapeKey& key) override;
  void Wireframe(Vec3 pos, Quat rot, const ShapeKey& key, Color color, std::vector<DebugLine>& out) const override;
  bool LocalContains(Vec3 p, const ShapeKey& key) const override;
  bool LocalRay(Vec3 o, Vec3 d, float maxT, const ShapeKey& key, float& t, Vec3& n) const override;
};

// The triangles of the object's MeshShape, scaled by the object's world
// scale. Static scenery only: on a moving (non-kinematic) body it is left
// out with a warning. As a trigger, or against a trigger, it counts by its
// bounds. Rays hit its triangles from either side.
class MeshCollider : public Collider {
 public:
  MeshCollider();
  ~MeshCollider() override;

 protected:
  ShapeKey Measure(Vec3 scale) const override;
  std::unique_ptr<btCollisionShape> Build(const ShapeKey& key) override;
  void Wireframe(Vec3 pos, Quat rot, const ShapeKey& key, Color color, std::vector<DebugLine>& out) const override;
  bool LocalContains(Vec3 p, const ShapeKey& key) const override;
  bool HasExactRay() const override { return false; }
  bool LocalRay(Vec3, Vec3, float, const ShapeKey&, float&, Vec3&) const override { return false; }

 private:
  struct MeshStore;
  std::unique_ptr<MeshStore> store_;
  std::unique_ptr<MeshStore> retired_;  // the previous mesh, kept until its shape is gone
};

}  // namespace ky
