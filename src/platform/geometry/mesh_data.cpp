#include "platform/geometry/mesh_data.h"

#include <algorithm>
#include <cmath>

namespace ky {

namespace {
constexpr float kPi = 3.14159265358979323846f;

// Adds a quad a-b-c-d (counter-clockwise seen from outside) with one normal.
void Quad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n, Vec2 uvSize) {
  auto base = static_cast<std::uint32_t>(m.positions.size());
  m.positions.insert(m.positions.end(), {a, b, c, d});
  m.normals.insert(m.normals.end(), {n, n, n, n});
  m.uvs.insert(m.uvs.end(), {Vec2(0, 0), Vec2(uvSize.x, 0), Vec2(uvSize.x, uvSize.y), Vec2(0, uvSize.y)});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Indices for a (cols+1) x (rows+1) grid of vertices laid out row by row.
void GridIndices(MeshData& m, std::uint32_t base, int cols, int rows) {
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      std::uint32_t i0 = base + static_cast<std::uint32_t>(r * (cols + 1) + c);
      std::uint32_t i1 = i0 + 1;
      std::uint32_t i2 = i0 + static_cast<std::uint32_t>(cols + 1);
      std::uint32_t i3 = i2 + 1;
      m.indices.insert(m.indices.end(), {i0, i2, i1, i1, i2, i3});
    }
}

// One ring of segments + 1 vertices (the seam twice) at polar angle `phi`
// (0 at the bottom pole) of a sphere of `radius` raised by `lift`, with the
// texture's v coordinate `v`: the rows of the sphere and the capsule.
void LatitudeRing(MeshData& m, float phi, int segments, float radius, float lift, float v) {
  for (int i = 0; i <= segments; ++i) {
    float u = static_cast<float>(i) / static_cast<float>(segments);
    float a = 2 * kPi * u;
    Vec3 n(std::sin(phi) * std::sin(a), -std::cos(phi), std::sin(phi) * std::cos(a));
    m.positions.push_back(n * radius + Vec3(0, lift, 0));
    m.normals.push_back(n);
    m.uvs.push_back(Vec2(u, v));
  }
}
}  // namespace

void MeshData::Append(const MeshData& o, Vec3 offset, Quat rotation, Vec3 scale) {
  auto base = static_cast<std::uint32_t>(positions.size());
  for (Vec3 p : o.positions) positions.push_back(offset + rotation * (p * scale));
  for (Vec3 n : o.normals) normals.push_back(Normalized(rotation * (n / scale)));
  uvs.insert(uvs.end(), o.uvs.begin(), o.uvs.end());
  for (auto i : o.indices) indices.push_back(base + i);
}

void MeshData::Bounds(Vec3& mn, Vec3& mx) const {
  if (positions.empty()) {
    mn = mx = Vec3(0);
    return;
  }
  mn = mx = positions[0];
  for (Vec3 p : positions) {
    mn = glm::min(mn, p);
    mx = glm::max(mx, p);
  }
}

MeshData MakeBox(Vec3 s) {
  MeshData m;
  Vec3 h = s * 0.5f;
  // Each face: corners counter-clockwise when seen from outside (left-handed).
  Quad(m, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}, {0, 0, 1}, {s.x, s.y});     // +Z
  Quad(m, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z}, {0, 0, -1}, {s.x, s.y});  // -Z
  Quad(m, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z}, {1, 0, 0}, {s.z, s.y});     // +X
  Quad(m, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z}, {-1, 0, 0}, {s.z, s.y});  // -X
  Quad(m, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {0, 1, 0}, {s.x, s.z});     // +Y
  Quad(m, {-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, -h.y, -h.z}, {-h.x, -h.y, -h.z}, {0, -1, 0}, {s.x, s.z});  // -Y
  return m;
}

MeshData MakePlane(Vec2 s) {
  MeshData m;
  Vec2 h = s * 0.5f;
  Quad(m, {-h.x, 0, -h.y}, {h.x, 0, -h.y}, {h.x, 0, h.y}, {-h.x, 0, h.y}, {0, 1, 0}, s);
  return m;
}

MeshData MakeCylinder(float radius, float height, int segments) {
  MeshData m;
  segments = std::max(segments, 3);
  float hh = height * 0.5f;
  // Side: two rings of vertices.
  auto base = static_cast<std::uint32_t>(m.positions.size());
  for (int r = 0; r <= 1; ++r)
    for (int i = 0; i <= segments; ++i) {
      float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
      Vec3 n(std::sin(a), 0, std::cos(a));
      m.positions.push_back(Vec3(n.x * radius, r ? hh : -hh, n.z * radius));
      m.normals.push_back(n);
      m.uvs.push_back(Vec2(static_cast<float>(i) / static_cast<float>(segments), static_cast<float>(r)));
    }
  GridIndices(m, base, segments, 1);
  // Caps: fans around a centre vertex.
  for (int cap = 0; cap <= 1; ++cap) {
    float y = cap ? hh : -hh;
    Vec3 n(0, cap ? 1.0f : -1.0f, 0);
    auto c = static_cast<std::uint32_t>(m.positions.size());
    m.positions.push_back(Vec3(0, y, 0));
    m.normals.push_back(n);
    m.uvs.push_back(Vec2(0.5f));
    for (int i = 0; i <= segments; ++i) {
      float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
      m.positions.push_back(Vec3(std::sin(a) * radius, y, std::cos(a) * radius));
      m.normals.push_back(n);
      m.uvs.push_back(Vec2(0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)));
    }
    for (int i = 0; i < segments; ++i) {
      auto a = c + 1 + static_cast<std::uint32_t>(i);
      // Angles grow from +Z toward +X, which is clockwise seen from above:
      // the top fan is indexed backwards to face out, the bottom one forwards.
      if (cap)
        m.indices.insert(m.indices.end(), {c, a + 1, a});
      else
        m.indices.insert(m.indices.end(), {c, a, a + 1});
    }
  }
  return m;
}

MeshData MakeSphere(float radius, int segments, int rings) {
  MeshData m;
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  for (int r = 0; r <= rings; ++r) {
    float v = static_cast<float>(r) / static_cast<float>(rings);
    float phi = kPi * v;  // from the bottom pole up
    LatitudeRing(m, phi, segments, radius, 0, v);
  }
  GridIndices(m, 0, segments, rings);
  return m;
}

MeshData MakeCapsule(float radius, float height, int segments, int rings) {
  MeshData m;
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  float half = std::max(height * 0.5f - radius, 0.0f);  // half length of the straight part
  int total = rings * 2 + 1;                            // bottom hemisphere, seam, top hemisphere
  for (int r = 0; r <= total; ++r) {
    bool top = r > rings;
    int k = top ? r - 1 : r;  // ring index on a sphere of 2*rings rings
    float phi = kPi * static_cast<float>(k) / static_cast<float>(rings * 2);
    LatitudeRing(m, phi, segments, radius, top ? half : -half, static_cast<float>(r) / static_cast<float>(total));
  }
  GridIndices(m, 0, segments, total);
  return m;
}

MeshData MakeTorus(float radius, float tube, int segments, int tubeSegments) {
  MeshData m;
  segments = std::max(segments, 3);
  tubeSegments = std::max(tubeSegments, 3);
  for (int t = 0; t <= tubeSegments; ++t) {
    float v = static_cast<float>(t) / static_cast<float>(tubeSegments);
    float b = 2 * kPi * v;
    for (int i = 0; i <= segments; ++i) {
      float u = static_cast<float>(i) / static_cast<float>(segments);
      float a = 2 * kPi * u;
      Vec3 dir(std::sin(a), 0, std::cos(a));
      Vec3 n = dir * std::cos(b) + Vec3(0, -std::sin(b), 0);
      m.positions.push_back(dir * radius + n * tube);
      m.normals.push_back(n);
      m.uvs.push_back(Vec2(u, v));
    }
  }
  GridIndices(m, 0, segments, tubeSegments);
  // The tube angle runs the other way round from the sphere's rings, so the
  // grid comes out inside-out: flip every triangle.
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) std::swap(m.indices[i + 1], m.indices[i + 2]);
  return m;
}

MeshData MakeCurtain(Vec2 size, int segments) {
  MeshData m;
  int cols = std::max(segments, 2);
  constexpr int kRows = 4;
  float hw = size.x * 0.5f, hh = size.y * 0.5f;
  float fold = size.x / static_cast<float>(cols) * 0.35f;  // depth of the waves
  // Two grids back to back (the grid's own winding faces +Z, the flipped
  // copy -Z), so the cloth shows from either side with back-face culling.
  for (int side = 0; side < 2; ++side) {
    auto base = static_cast<std::uint32_t>(m.positions.size());
    float facing = side == 0 ? 1.0f : -1.0f;
    for (int r = 0; r <= kRows; ++r)
      for (int c = 0; c <= cols; ++c) {
        float u = static_cast<float>(c) / static_cast<float>(cols);
        float v = static_cast<float>(r) / static_cast<float>(kRows);
        float wave = std::sin(u * kPi * static_cast<float>(cols)) * fold * 0.3f;
        m.positions.push_back(Vec3(-hw + u * size.x, -hh + v * size.y, wave));
        m.normals.push_back(Vec3(0, 0, facing));
        m.uvs.push_back(Vec2(u, v));
      }
    std::size_t first = m.indices.size();
    GridIndices(m, base, cols, kRows);
    if (side == 1)
      for (std::size_t i = first; i + 2 < m.indices.size(); i += 3) std::swap(m.indices[i + 1], m.indices[i + 2]);
  }
  // Shape 0, gathered: every column slides toward +X into a tenth of the
  // width, and the cloth folds deeper as it bunches up.
  std::vector<Vec3> gathered(m.positions.size());
  for (std::size_t i = 0; i < m.positions.size(); ++i) {
    Vec3 p = m.positions[i];
    float u = m.uvs[i].x;
    float x = hw - (1 - u) * size.x * 0.1f;
    float z = std::sin(u * kPi * static_cast<float>(cols)) * fold;
    gathered[i] = Vec3(x, p.y, z) - p;
  }
  m.blendShapes.push_back(std::move(gathered));
  return m;
}

}  // namespace ky
