#include "platform/render/light_cull.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace ky {

Box3 TransformBox(const Mat4& m, Vec3 mn, Vec3 mx) {
  // The centre moves with the matrix; the half size is spread by the
  // absolute values of its rotation and scale.
  Vec3 c = (mn + mx) * 0.5f, h = (mx - mn) * 0.5f;
  Vec3 wc = Vec3(m * Vec4(c, 1));
  Vec3 wh(0);
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) wh[row] += std::abs(m[col][row]) * h[col];
  return Box3{wc - wh, wc + wh};
}

Vec3 ClosestPoint(const Box3& b, Vec3 p) { return glm::clamp(p, b.min, b.max); }

bool SegmentCrossesBox(Vec3 a, Vec3 b, const Box3& box) {
  Vec3 d = b - a;
  float t0 = 0, t1 = 1;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-8f) {
      if (a[i] <= box.min[i] || a[i] >= box.max[i]) return false;
      continue;
    }
    float inv = 1.0f / d[i];
    float ta = (box.min[i] - a[i]) * inv, tb = (box.max[i] - a[i]) * inv;
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 >= t1) return false;
  }
  return true;
}

bool SphereTouchesCone(Vec3 apex, Vec3 dir, float cosHalf, float sinHalf, float range, Vec3 center, float radius) {
  Vec3 v = center - apex;
  float dist2 = glm::dot(v, v);
  if (dist2 > (range + radius) * (range + radius)) return false;
  if (dist2 <= radius * radius) return true;  // the apex is inside the sphere
  // The sphere touches the cone when its centre lies in the cone widened by
  // the radius: move the apex back along the axis by radius / sin.
  if (sinHalf <= 1e-4f) return false;
  Vec3 u = apex - dir * (radius / sinHalf);
  Vec3 w = center - u;
  float e = glm::dot(dir, w);
  if (e <= 0 || e * e < glm::dot(w, w) * cosHalf * cosHalf) return false;
  // Widening also takes in a cap behind the apex, where the sphere touches
  // the cone only if it holds the apex (ruled out above).
  float back = -glm::dot(dir, v);
  return !(back > 0 && back * back >= dist2 * sinHalf * sinHalf);
}

bool BoxOutsideCone(Vec3 apex, Vec3 dir, float cosHalf, float sinHalf, const Box3& box) {
  Vec3 c = (box.min + box.max) * 0.5f, h = (box.max - box.min) * 0.5f;
  Vec3 v = c - apex;
  Vec3 side = v - dir * glm::dot(v, dir);
  float len = glm::length(side);
  if (len < 1e-6f) return false;
  // The plane through the apex along the cone's side toward the box: the
  // cone (narrower than a half-space) lies wholly on its inner side.
  Vec3 n = side * (cosHalf / len) - dir * sinHalf;
  float nearest = glm::dot(v, n) - (std::abs(n.x) * h.x + std::abs(n.y) * h.y + std::abs(n.z) * h.z);
  return nearest > 0;
}

bool IsOccluder(const Box3& b) {
  Vec3 s = b.max - b.min;
  int big = (s.x >= 2.0f) + (s.y >= 2.0f) + (s.z >= 2.0f);
  float thin = std::min({s.x, s.y, s.z});
  return big >= 2 && thin <= 0.5f;
}

void LightCuller::Clear() {
  lights_.clear();
  occluders_.clear();
}

void LightCuller::AddLight(const LightInfo& light) { lights_.push_back(light); }

void LightCuller::AddOccluder(const Box3& box, std::uint64_t owner) {
  // Shrunk a little, so what stands on a floor or against a wall is not
  // hidden by the surface it touches.
  constexpr float kSkin = 0.02f;
  Box3 b{box.min + Vec3(kSkin), box.max - Vec3(kSkin)};
  for (int i = 0; i < 3; ++i)
    if (b.min[i] > b.max[i]) b.min[i] = b.max[i] = (box.min[i] + box.max[i]) * 0.5f;
  occluders_.push_back(Occluder{b, owner});
}

void LightCuller::Prepare() {
  ranges_.clear();
  nearby_.clear();
  for (const LightInfo& l : lights_) {
    int first = static_cast<int>(nearby_.size());
    if (l.occludable)
      for (std::size_t i = 0; i < occluders_.size(); ++i) {
        Vec3 q = ClosestPoint(occluders_[i].box, l.position);
        if (glm::dot(q - l.position, q - l.position) <= l.range * l.range) nearby_.push_back(static_cast<int>(i));
      }
    ranges_.emplace_back(first, static_cast<int>(nearby_.size()));
  }
}

int LightCuller::Select(const Box3& bounds, std::uint64_t owner, std::uint8_t out[kMaxPerObject]) const {
  Vec3 center = (bounds.min + bounds.max) * 0.5f;
  float radius = glm::length(bounds.max - bounds.min) * 0.5f;
  int n = 0;
  for (std::size_t i = 0; i < lights_.size() && n < kMaxPerObject; ++i) {
    const LightInfo& l = lights_[i];
    Vec3 near = ClosestPoint(bounds, l.position);
    if (glm::dot(near - l.position, near - l.position) > l.range * l.range) continue;
    if (l.spot && (!SphereTouchesCone(l.position, l.direction, l.cosHalf, l.sinHalf, l.range, center, radius) ||
                   BoxOutsideCone(l.position, l.direction, l.cosHalf, l.sinHalf, bounds)))
      continue;
    bool hidden = false;
    auto [first, last] = ranges_[i];
    for (int k = first; k < last && !hidden; ++k) {
      const Occluder& o = occluders_[static_cast<std::size_t>(nearby_[static_cast<std::size_t>(k)])];
      hidden = o.owner != owner && SegmentCrossesBox(l.position, near, o.box);
    }
    if (!hidden) out[n++] = static_cast<std::uint8_t>(i);
  }
  return n;
}

}  // namespace ky
