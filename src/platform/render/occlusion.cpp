#include "platform/render/occlusion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ky {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// Points nearer than this along the view are treated as unknown: a face is
// cut there, and an object reaching that near is always drawn.
constexpr float kNearW = 0.01f;

struct ScreenPoint {
  float x, y;  // grid units: 0..columns, 0..rows
  float q;     // 1 / w, which runs linearly across a flat face on screen
};

}  // namespace

void OcclusionBuffer::Begin(const Mat4& viewProj, Vec3 eye, float aspect) {
  viewProj_ = viewProj;
  eye_ = eye;
  cols_ = kColumns;
  float a = aspect > 0.01f ? aspect : 1.0f;
  rows_ = std::clamp(static_cast<int>(std::lround(kColumns / a)), 1, kColumns * 4);
  depth_.assign(static_cast<std::size_t>(cols_ * rows_), kInf);
}

void OcclusionBuffer::AddOccluder(const Box3& box) {
  Vec3 s = box.max - box.min;
  int thin = 0;
  for (int i = 1; i < 3; ++i)
    if (s[i] < s[thin]) thin = i;
  // Inside the wall's thickness the eye looks along it: it hides nothing.
  if (eye_[thin] >= box.min[thin] && eye_[thin] <= box.max[thin]) return;
  float plane = eye_[thin] < box.min[thin] ? box.min[thin] : box.max[thin];
  int u = (thin + 1) % 3, v = (thin + 2) % 3;

  // The face's corners in clip space, cut where they come too near.
  Vec4 face[4];
  const float us[4] = {box.min[u], box.max[u], box.max[u], box.min[u]};
  const float vs[4] = {box.min[v], box.min[v], box.max[v], box.max[v]};
  for (int k = 0; k < 4; ++k) {
    Vec3 p;
    p[thin] = plane;
    p[u] = us[k];
    p[v] = vs[k];
    face[k] = viewProj_ * Vec4(p, 1);
  }
  Vec4 cut[8];
  int n = 0;
  for (int k = 0; k < 4; ++k) {
    const Vec4& a = face[k];
    const Vec4& b = face[(k + 1) % 4];
    bool ina = a.w >= kNearW, inb = b.w >= kNearW;
    if (ina) cut[n++] = a;
    if (ina != inb) {
      float t = (kNearW - a.w) / (b.w - a.w);
      cut[n++] = a + (b - a) * t;
    }
  }
  if (n < 3) return;

  ScreenPoint pts[8];
  float minX = kInf, maxX = -kInf, minY = kInf, maxY = -kInf;
  for (int k = 0; k < n; ++k) {
    float q = 1.0f / cut[k].w;
    pts[k] = ScreenPoint{(cut[k].x * q * 0.5f + 0.5f) * static_cast<float>(cols_),
                         (cut[k].y * q * 0.5f + 0.5f) * static_cast<float>(rows_), q};
    minX = std::min(minX, pts[k].x), maxX = std::max(maxX, pts[k].x);
    minY = std::min(minY, pts[k].y), maxY = std::max(maxY, pts[k].y);
  }
  int i0 = std::max(0, static_cast<int>(std::ceil(minX))), i1 = std::min(cols_, static_cast<int>(std::floor(maxX)));
  int j0 = std::max(0, static_cast<int>(std::ceil(minY))), j1 = std::min(rows_, static_cast<int>(std::floor(maxY)));
  if (i1 - i0 < 1 || j1 - j0 < 1) return;  // covers no tile whole

  // 1/w as a plane over the screen, from the widest triangle of the face.
  float area = 0;
  int ib = 1, ic = 2;
  for (int b = 1; b < n; ++b)
    for (int c = b + 1; c < n; ++c) {
      float cr = (pts[b].x - pts[0].x) * (pts[c].y - pts[0].y) - (pts[b].y - pts[0].y) * (pts[c].x - pts[0].x);
      if (std::abs(cr) > std::abs(area)) area = cr, ib = b, ic = c;
    }
  if (std::abs(area) < 1e-6f) return;  // seen edge-on
  const ScreenPoint &p0 = pts[0], &p1 = pts[ib], &p2 = pts[ic];
  float e1x = p1.x - p0.x, e1y = p1.y - p0.y, e2x = p2.x - p0.x, e2y = p2.y - p0.y;
  float dq1 = p1.q - p0.q, dq2 = p2.q - p0.q;
  float qa = (dq1 * e2y - dq2 * e1y) / area, qb = (dq2 * e1x - dq1 * e2x) / area;
  auto qAt = [&](float x, float y) { return p0.q + qa * (x - p0.x) + qb * (y - p0.y); };

  // Which grid corners lie inside the face (with a hair of margin inward).
  float orient = 0;
  for (int k = 0; k < n; ++k) {
    const ScreenPoint &a = pts[k], &b = pts[(k + 1) % n];
    orient += a.x * b.y - b.x * a.y;
  }
  float sign = orient > 0 ? 1.0f : -1.0f;
  int gw = i1 - i0 + 1, gh = j1 - j0 + 1;
  inside_.assign(static_cast<std::size_t>(gw * gh), 1);
  for (int k = 0; k < n; ++k) {
    const ScreenPoint &a = pts[k], &b = pts[(k + 1) % n];
    float ex = b.x - a.x, ey = b.y - a.y;
    float margin = 1e-4f * std::sqrt(ex * ex + ey * ey);
    for (int j = 0; j < gh; ++j)
      for (int i = 0; i < gw; ++i) {
        float x = static_cast<float>(i0 + i), y = static_cast<float>(j0 + j);
        if (sign * (ex * (y - a.y) - ey * (x - a.x)) < margin) inside_[static_cast<std::size_t>(j * gw + i)] = 0;
      }
  }
  for (int j = 0; j + 1 < gh; ++j)
    for (int i = 0; i + 1 < gw; ++i) {
      auto at = [&](int di, int dj) { return inside_[static_cast<std::size_t>((j + dj) * gw + i + di)]; };
      if (!at(0, 0) || !at(1, 0) || !at(0, 1) || !at(1, 1)) continue;
      float x = static_cast<float>(i0 + i), y = static_cast<float>(j0 + j);
      float q = std::min({qAt(x, y), qAt(x + 1, y), qAt(x, y + 1), qAt(x + 1, y + 1)});
      if (q <= 0) continue;
      float& d = depth_[static_cast<std::size_t>((j0 + j) * cols_ + i0 + i)];
      d = std::min(d, 1.0f / q);
    }
}

bool OcclusionBuffer::Visible(const Box3& box) const {
  float minX = kInf, maxX = -kInf, minY = kInf, maxY = -kInf, minW = kInf;
  for (int k = 0; k < 8; ++k) {
    Vec3 p((k & 1) ? box.max.x : box.min.x, (k & 2) ? box.max.y : box.min.y, (k & 4) ? box.max.z : box.min.z);
    Vec4 c = viewProj_ * Vec4(p, 1);
    if (c.w < kNearW) return true;
    float q = 1.0f / c.w;
    float x = (c.x * q * 0.5f + 0.5f) * static_cast<float>(cols_), y = (c.y * q * 0.5f + 0.5f) * static_cast<float>(rows_);
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
    minW = std::min(minW, c.w);
  }
  int i0 = std::max(0, static_cast<int>(std::floor(minX))), i1 = std::min(cols_ - 1, static_cast<int>(std::ceil(maxX)) - 1);
  int j0 = std::max(0, static_cast<int>(std::floor(minY))), j1 = std::min(rows_ - 1, static_cast<int>(std::ceil(maxY)) - 1);
  if (i0 > i1 || j0 > j1) return true;  // off the picture: the frustum test's call
  // What touches an occluder's face is never hidden by it.
  float limit = minW - (0.01f + 0.001f * minW);
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i)
      if (depth_[static_cast<std::size_t>(j * cols_ + i)] >= limit) return true;
  return false;
}

int OcclusionBuffer::coveredTiles() const {
  return static_cast<int>(std::count_if(depth_.begin(), depth_.end(), [](float d) { return d < kInf; }));
}

}  // namespace ky
