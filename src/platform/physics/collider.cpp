// Collider shapes over Bullet's box, sphere, capsule and BVH triangle-mesh
// shapes. Dimensions are baked in world units (object scale applied), so
// shapes never carry a Bullet local scaling.
#include "platform/physics/collider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/geometry/mesh_shape.h"
#include "platform/physics/physics_world.h"

namespace ky {

namespace {

// Floor for measured sizes, so that a zero size or a flattened object still gives boxes, spheres
// and capsules a positive dimension.
constexpr float kMinExtent = 1e-4f;
constexpr float kMaxBoxMargin = 0.04f;

btVector3 Bt(Vec3 v) { return {v.x, v.y, v.z}; }

// Draws an arc as straight chords. u and v are perpendicular unit axes in the shape's frame; angle
// 0 points along u and a quarter turn along v, so the order of the two decides which half a
// partial arc covers.
void Circle(Vec3 c, Quat rot, Vec3 u, Vec3 v, float r, Color color, std::vector<DebugLine>& out, float from = 0,
            float to = 6.2831853f, int segments = 16) {
  Vec3 prev{};
  for (int i = 0; i <= segments; ++i) {
    float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(segments);
    Vec3 p = c + rot * ((u * std::cos(a) + v * std::sin(a)) * r);
    if (i > 0) out.push_back(DebugLine{prev, p, color});
    prev = p;
  }
}

}  // namespace

bool Bounds::Contains(Vec3 p) const {
  Vec3 lo = min(), hi = max();
  return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

// Defined here because the header only forward-declares the Bullet types, and the unique_ptr
// members need them complete to delete them.
Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::OnEnable() {
  world_ = &PhysicsWorld::Require(*this, "collider");
  world_->ColliderEnabled(*this);
}

void Collider::OnDisable() {
  if (world_) world_->ColliderDisabled(*this);
}

// The box encloses the turned shape, so it grows as the object rotates. Corners (1,0,0) and
// (3,2,2) give centre (2,1,1) and extents (1,1,1).
Bounds Collider::bounds() const {
  if (!inWorld() || !shape_) return Bounds{shapePos_, Vec3(0)};
  btTransform t(btQuaternion(shapeRot_.x, shapeRot_.y, shapeRot_.z, shapeRot_.w), Bt(shapePos_));
  btVector3 lo, hi;
  shape_->getAabb(t, lo, hi);
  Vec3 a(lo.x(), lo.y(), lo.z()), b(hi.x(), hi.y(), hi.z());
  return Bounds{(a + b) * 0.5f, (b - a) * 0.5f};
}

bool Collider::ContainsPoint(Vec3 world) const {
  if (!inWorld()) return false;
  // Only translation and rotation are undone, since key_ already holds world-unit sizes; undoing
  // the scale too would apply it twice.
  return LocalContains(glm::inverse(shapeRot_) * (world - shapePos_), key_);
}

// ---- Box ----

Collider::ShapeKey BoxCollider::Measure(Vec3 scale) const {
  // Half-extents, made positive so that mirrored objects work: size (2,1,0) at scale (-1,3,1)
  // gives (1, 1.5, 0.0001).
  Vec3 h = glm::abs(size * scale) * 0.5f;
  return ShapeKey{{std::max(h.x, kMinExtent), std::max(h.y, kMinExtent), std::max(h.z, kMinExtent), 0}, 0};
}

std::unique_ptr<btCollisionShape> BoxCollider::Build(const ShapeKey& k) {
  auto box = std::make_unique<btBoxShape>(btVector3(k.v[0], k.v[1], k.v[2]));
  // Goes through Refit at once, so that a new box and a resized one get their margin by the same
  // rule.
  Refit(*box, k);
  return box;
}

bool BoxCollider::Refit(btCollisionShape& shape, const ShapeKey& k) {
  auto& box = static_cast<btBoxShape&>(shape);
  // The margin lies inside the box; keep it small beside thin boxes (a
  // gathered curtain is a few millimetres wide).
  float m = std::min(kMaxBoxMargin, 0.1f * std::min({k.v[0], k.v[1], k.v[2]}));
  btScalar old = box.getMargin();
  // Bullet stores the dimensions without the margin, so the old one is taken off here and
  // setMargin trades it for the new one. With half-extent 0.002 and old margin 0.04, this stores
  // -0.038 for a moment; setMargin(0.0002) then leaves 0.0018, which is 0.002 with its margin.
  box.setImplicitShapeDimensions(btVector3(k.v[0] - old, k.v[1] - old, k.v[2] - old));
  box.setMargin(m);  // keeps the outer size
  return true;
}

void BoxCollider::Wireframe(Vec3 pos, Quat rot, const ShapeKey& k, Color color, std::vector<DebugLine>& out) const {
  Vec3 h(k.v[0], k.v[1], k.v[2]);
  Vec3 c[8];
  for (int i = 0; i < 8; ++i)
    c[i] = pos + rot * Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
  // Corner numbers use one bit per axis. Drawing only from a clear bit to a set one yields each of
  // the 12 edges once.
  for (int i = 0; i < 8; ++i)
    for (int bit : {1, 2, 4})
      if (!(i & bit)) out.push_back(DebugLine{c[i], c[i | bit], color});
}

bool BoxCollider::LocalContains(Vec3 p, const ShapeKey& k) const {
  return std::abs(p.x) <= k.v[0] && std::abs(p.y) <= k.v[1] && std::abs(p.z) <= k.v[2];
}

// Clips the ray against the three pairs of faces in turn. The box is hit where the latest entry
// still comes before the earliest exit.
bool BoxCollider::LocalRay(Vec3 o, Vec3 d, float maxT, const ShapeKey& k, float& t, Vec3& n) const {
  float tEnter = 0, tExit = maxT;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    float h = k.v[i];
    // A ray parallel to these faces never crosses them, and dividing by d[i] would blow up: it
    // misses if it starts outside the pair, otherwise this axis sets no limit.
    if (std::abs(d[i]) < 1e-12f) {
      if (o[i] < -h || o[i] > h) return false;
      continue;
    }
    float inv = 1.0f / d[i];
    float t0 = (-h - o[i]) * inv, t1 = (h - o[i]) * inv;
    if (t0 > t1) std::swap(t0, t1);
    // Remembers the axis entered last, whose face is the one hit. With h = 1, o.x = -3 and d.x =
    // 1, t0 is 2 and t1 is 4, so x is entered at 2.
    if (t0 > tEnter) {
      tEnter = t0;
      axis = i;
    }
    // Also rejects a box behind the origin, whose exit is negative, and one beyond maxT, the
    // starting value of tExit.
    tExit = std::min(tExit, t1);
    if (tEnter > tExit) return false;
  }
  if (axis < 0) return false;  // the origin is inside
  t = tEnter;
  n = Vec3(0);
  n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
  return true;
}

// ---- Sphere ----

Collider::ShapeKey SphereCollider::Measure(Vec3 scale) const {
  Vec3 s = glm::abs(scale);
  // A sphere cannot become an ellipsoid, so the largest axis wins: radius 0.5 at scale (1,2,1)
  // gives 1.
  return ShapeKey{{std::max(std::abs(radius) * std::max({s.x, s.y, s.z}), kMinExtent), 0, 0, 0}, 0};
}

std::unique_ptr<btCollisionShape> SphereCollider::Build(const ShapeKey& k) {
  return std::make_unique<btSphereShape>(k.v[0]);
}

bool SphereCollider::Refit(btCollisionShape& shape, const ShapeKey& k) {
  static_cast<btSphereShape&>(shape).setUnscaledRadius(k.v[0]);
  return true;
}

void SphereCollider::Wireframe(Vec3 pos, Quat rot, const ShapeKey& k, Color color, std::vector<DebugLine>& out) const {
  Circle(pos, rot, kRight, kUp, k.v[0], color, out);
  Circle(pos, rot, kRight, kForward, k.v[0], color, out);
  Circle(pos, rot, kUp, kForward, k.v[0], color, out);
}

bool SphereCollider::LocalContains(Vec3 p, const ShapeKey& k) const { return glm::dot(p, p) <= k.v[0] * k.v[0]; }

namespace {
// Entry distance of a ray into a sphere at the origin, from outside it.
bool RaySphere(Vec3 o, Vec3 d, float r, float maxT, float& t) {
  // Solves t*t + 2bt + c = 0, which holds only for a unit d. From (0,0,-5) along +Z with r = 1: b
  // = -5, c = 24, disc = 1, so the entry is at 4.
  float b = glm::dot(o, d);
  float c = glm::dot(o, o) - r * r;
  // Outside the sphere and heading away from it.
  if (c > 0 && b > 0) return false;
  float disc = b * b - c;
  if (disc < 0) return false;
  float hit = -b - std::sqrt(disc);
  // From an origin inside, the nearer root is negative, so there is no hit.
  if (hit < 0 || hit > maxT) return false;
  t = hit;
  return true;
}
}  // namespace

bool SphereCollider::LocalRay(Vec3 o, Vec3 d, float maxT, const ShapeKey& k, float& t, Vec3& n) const {
  if (!RaySphere(o, d, k.v[0], maxT, t)) return false;
  n = Normalized(o + d * t);
  return true;
}

// ---- Capsule ----

Collider::ShapeKey CapsuleCollider::Measure(Vec3 scale) const {
  Vec3 s = glm::abs(scale);
  float r = std::max(std::abs(radius) * std::max(s.x, s.z), kMinExtent);
  // The height never drops below the two caps: radius 0.5 and height 2 at scale (2,1,1) give r = 1
  // and h = 2, a plain sphere with no straight part.
  float h = std::max(std::abs(height) * s.y, 2 * r);
  return ShapeKey{{r, h, 0, 0}, 0};
}

std::unique_ptr<btCollisionShape> CapsuleCollider::Build(const ShapeKey& k) {
  // Bullet's capsule height is the straight part between the caps.
  return std::make_unique<btCapsuleShape>(k.v[0], k.v[1] - 2 * k.v[0]);
}

void CapsuleCollider::Wireframe(Vec3 pos, Quat rot, const ShapeKey& k, Color color,
                                std::vector<DebugLine>& out) const {
  float r = k.v[0], half = k.v[1] * 0.5f - r;
  const float pi = 3.14159265f;
  for (float y : {-half, half}) {
    Vec3 c = pos + rot * Vec3(0, y, 0);
    Circle(c, rot, kRight, kForward, r, color, out);
    float from = y > 0 ? 0 : pi, to = y > 0 ? pi : 2 * pi;
    Circle(c, rot, kRight, kUp, r, color, out, from, to, 8);
    Circle(c, rot, kForward, kUp, r, color, out, from, to, 8);
  }
  for (Vec3 d : {kRight, -kRight, kForward, -kForward})
    out.push_back(DebugLine{pos + rot * (d * r + Vec3(0, -half, 0)), pos + rot * (d * r + Vec3(0, half, 0)), color});
}

bool CapsuleCollider::LocalContains(Vec3 p, const ShapeKey& k) const {
  float half = k.v[1] * 0.5f - k.v[0];
  // Clamping finds the nearest height on the segment between the cap centres, so one distance test
  // covers caps and side. With r = 0.5 and h = 2, half is 0.5; the point (0,0.9,0) is 0.4 from the
  // upper centre and inside.
  Vec3 q(p.x, std::clamp(p.y, -half, half), p.z);
  Vec3 d = p - Vec3(0, q.y, 0);
  return glm::dot(d, d) <= k.v[0] * k.v[0];
}

// Tests the side and then both cap spheres, with best shrinking from maxT to the nearest hit. The
// origin must lie outside: from within the straight part a ray can still meet a cap sphere.
bool CapsuleCollider::LocalRay(Vec3 o, Vec3 d, float maxT, const ShapeKey& k, float& t, Vec3& n) const {
  const float r = k.v[0], half = k.v[1] * 0.5f - k.v[0];
  float best = maxT;
  bool found = false;
  // The straight part: a cylinder about Y, between the cap centres.
  float a = d.x * d.x + d.z * d.z;
  // A ray along Y cannot enter through the side, and a is the divisor below.
  if (a > 1e-12f) {
    float b = o.x * d.x + o.z * d.z;
    float c = o.x * o.x + o.z * o.z - r * r;
    float disc = b * b - a * c;
    if (disc >= 0) {
      float hit = (-b - std::sqrt(disc)) / a;
      float y = o.y + d.y * hit;
      // The equation describes an endless cylinder; hits above or below the straight part are left
      // to the caps.
      if (hit >= 0 && hit <= best && y >= -half && y <= half) {
        best = hit;
        n = Normalized(Vec3(o.x + d.x * hit, 0, o.z + d.z * hit));
        found = true;
      }
    }
  }
  for (float cy : {-half, half}) {
    Vec3 c(0, cy, 0);
    float hit;
    if (RaySphere(o - c, d, r, best, hit) && hit <= best) {
      best = hit;
      n = Normalized(o + d * hit - c);
      found = true;
    }
  }
  if (found) t = best;
  return found;
}

// ---- Mesh ----

struct MeshCollider::MeshStore {
  // Bullet's array and BVH shape point into these vectors without copying, so they must outlive
  // the shape and never be resized under it.
  std::vector<btVector3> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
};

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

Collider::ShapeKey MeshCollider::Measure(Vec3 scale) const {
  MeshShape* ms = gameObject().GetComponent<MeshShape>();
  unsigned version = 0;
  if (ms) {
    ms->mesh();  // builds on first use, so the version is current
    version = ms->version();
  }
  // The scale keeps its sign, so mirrored meshes stay mirrored. The fourth number makes the key
  // change when a MeshShape is added or removed.
  return ShapeKey{{scale.x, scale.y, scale.z, ms ? 1.0f : 0.0f}, version};
}

std::unique_ptr<btCollisionShape> MeshCollider::Build(const ShapeKey& k) {
  MeshShape* ms = gameObject().GetComponent<MeshShape>();
  // Leaves before store_ is touched, and before vertices[0] is read from an empty list.
  if (!ms || ms->mesh().triangleCount() == 0) {
    std::fprintf(stderr, "kurayami: MeshCollider on '%s' has no MeshShape triangles; it is left out\n",
                 gameObject().path().c_str());
    return nullptr;
  }
  const MeshData& mesh = ms->mesh();
  auto store = std::make_unique<MeshStore>();
  Vec3 s(k.v[0], k.v[1], k.v[2]);
  store->vertices.reserve(mesh.positions.size());
  // The scale is baked into the vertices, so a new scale needs a new build.
  for (Vec3 p : mesh.positions) store->vertices.push_back(Bt(p * s));
  store->indices.assign(mesh.indices.begin(), mesh.indices.end());
  store->array = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(store->indices.size() / 3), store->indices.data(), static_cast<int>(3 * sizeof(int)),
      static_cast<int>(store->vertices.size()), const_cast<btScalar*>(store->vertices[0].m_floats),
      static_cast<int>(sizeof(btVector3)));
  auto shape = std::make_unique<btBvhTriangleMeshShape>(store->array.get(), true);
  // The previous shape (if any) is released by the caller after this one is
  // in place; it does not read its mesh on destruction.
  std::swap(store_, store);
  // store now holds the mesh the current shape still points to. Assigning it frees the one retired
  // by the build before, whose shape must be gone by then.
  retired_ = std::move(store);
  return shape;
}

// Needs no key, as the stored vertices are already scaled.
void MeshCollider::Wireframe(Vec3 pos, Quat rot, const ShapeKey&, Color color, std::vector<DebugLine>& out) const {
  if (!store_) return;
  auto at = [&](int i) {
    const btVector3& v = store_->vertices[static_cast<std::size_t>(i)];
    return pos + rot * Vec3(v.x(), v.y(), v.z());
  };
  for (std::size_t t = 0; t + 2 < store_->indices.size(); t += 3) {
    Vec3 a = at(store_->indices[t]), b = at(store_->indices[t + 1]), c = at(store_->indices[t + 2]);
    out.push_back(DebugLine{a, b, color});
    out.push_back(DebugLine{b, c, color});
    out.push_back(DebugLine{c, a, color});
  }
}

// A triangle surface has no inside to test.
bool MeshCollider::LocalContains(Vec3, const ShapeKey&) const { return false; }

}  // namespace ky
