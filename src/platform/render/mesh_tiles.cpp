/*
 * Cuts a mesh of axis-aligned rectangles along a grid laid over its bounds, and orders the pieces
 * so that each grid cell owns one unbroken run of indices and a box around it. The layout is
 * checked first, then each rectangle is split with its normals and uvs interpolated, then the
 * pieces are sorted by cell and written out. Every false return comes before out and tiles are
 * written, so both keep their contents when a mesh does not fit.
 */
#include "platform/render/mesh_tiles.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>

namespace ky {
namespace {

struct Corner {
  Vec3 position, normal;
  Vec2 uv;
};

// One small rectangle of the result, its corners in drawing order.
struct Piece {
  int cell;
  std::array<Corner, 4> corners;
  bool flip;  // drawn 0-2-1, 0-3-2 to keep the original's facing
};

// The values a side of a rectangle is cut at: its two ends and the grid
// lines strictly between them.
void Cuts(float a, float b, const std::vector<float>& lines, std::vector<float>& out) {
  out.clear();
  out.push_back(a);
  for (float g : lines)
    if (g > a && g < b) out.push_back(g);
  out.push_back(b);
}

}  // namespace

bool TileRectangleMesh(const MeshData& mesh, Vec3 cell, MeshData& out, std::vector<MeshTile>& tiles) {
  const std::size_t n = mesh.positions.size();
  if (n == 0 || n % 4 != 0 || mesh.indices.size() != n / 4 * 6 || mesh.normals.size() != n || mesh.uvs.size() != n)
    return false;
  for (std::size_t q = 0; q < n / 4; ++q) {
    auto b = static_cast<std::uint32_t>(q * 4);
    const std::uint32_t* i = &mesh.indices[q * 6];
    // Accepts only quads of four own vertices drawn 0-1-2, 0-2-3; the second quad must read 4, 5,
    // 6, 4, 6, 7.
    if (i[0] != b || i[1] != b + 1 || i[2] != b + 2 || i[3] != b || i[4] != b + 2 || i[5] != b + 3) return false;
  }
  Vec3 mn, mx;
  mesh.Bounds(mn, mx);
  int count[3];
  bool any = false;
  for (int a = 0; a < 3; ++a) {
    float extent = mx[a] - mn[a];
    // An extent of 10 with cells of 4 gives ceil(2.5) = 3 equal parts of about 3.33, so parts are
    // never larger than asked for. A cell size of 0 or less leaves that axis whole.
    count[a] = cell[a] > 0 && extent > cell[a] ? static_cast<int>(std::ceil(extent / cell[a])) : 1;
    any = any || count[a] > 1;
  }
  // (Before anything is allocated: small meshes may be uploaded every frame.)
  if (!any) return false;
  // The last line is the bound itself, not a computed value, so rounding cannot place it just
  // inside the edge and cut off a sliver.
  std::vector<float> lines[3];
  for (int a = 0; a < 3; ++a)
    for (int k = 0; k <= count[a]; ++k)
      lines[a].push_back(k == count[a] ? mx[a]
                                       : mn[a] + (mx[a] - mn[a]) * static_cast<float>(k) / static_cast<float>(count[a]));

  std::vector<Piece> pieces;
  std::vector<float> us, vs;
  for (std::size_t q = 0; q < n / 4; ++q) {
    Corner c[4];
    for (int k = 0; k < 4; ++k)
      c[k] = Corner{mesh.positions[q * 4 + k], mesh.normals[q * 4 + k], mesh.uvs[q * 4 + k]};
    // One axis constant, the other two taking two values each.
    int fixed = -1, u = -1, v = -1;
    for (int a = 0; a < 3; ++a) {
      bool same = c[0].position[a] == c[1].position[a] && c[0].position[a] == c[2].position[a] &&
                  c[0].position[a] == c[3].position[a];
      // A second constant axis, from a rectangle flattened to a line, lands in u or v and fails
      // the u0 < u1 or v0 < v1 test below.
      if (same && fixed < 0)
        fixed = a;
      else if (u < 0)
        u = a;
      else
        v = a;
    }
    if (fixed < 0 || v < 0) return false;
    float u0 = std::min({c[0].position[u], c[1].position[u], c[2].position[u], c[3].position[u]});
    float u1 = std::max({c[0].position[u], c[1].position[u], c[2].position[u], c[3].position[u]});
    float v0 = std::min({c[0].position[v], c[1].position[v], c[2].position[v], c[3].position[v]});
    float v1 = std::max({c[0].position[v], c[1].position[v], c[2].position[v], c[3].position[v]});
    if (!(u0 < u1) || !(v0 < v1)) return false;
    // The corners at (u0, v0), (u1, v0), (u0, v1), (u1, v1).
    const Corner* at[2][2] = {};
    for (const Corner& k : c) {
      // Exact comparison works here because u0 and u1 were picked from these same four values.
      int su = k.position[u] == u1 ? 1 : k.position[u] == u0 ? 0 : -1;
      int sv = k.position[v] == v1 ? 1 : k.position[v] == v0 ? 0 : -1;
      // Two corners in one slot are refused, so four accepted corners fill all four slots and the
      // interpolation below never meets a null pointer.
      if (su < 0 || sv < 0 || at[su][sv]) return false;
      at[su][sv] = &k;
    }
    Vec3 facing = glm::cross(c[1].position - c[0].position, c[2].position - c[0].position);
    Cuts(u0, u1, lines[u], us);
    Cuts(v0, v1, lines[v], vs);
    auto corner = [&](float pu, float pv) {
      float s = (pu - u0) / (u1 - u0), t = (pv - v0) / (v1 - v0);
      Corner r;
      r.position[fixed] = c[0].position[fixed];
      r.position[u] = pu;
      r.position[v] = pv;
      auto mix2 = [&](auto Corner::*field) {
        auto lo = glm::mix(at[0][0]->*field, at[1][0]->*field, s);
        auto hi = glm::mix(at[0][1]->*field, at[1][1]->*field, s);
        return glm::mix(lo, hi, t);
      };
      r.normal = mix2(&Corner::normal);
      r.uv = mix2(&Corner::uv);
      return r;
    };
    for (std::size_t j = 0; j + 1 < vs.size(); ++j)
      for (std::size_t i = 0; i + 1 < us.size(); ++i) {
        Piece p;
        p.corners = {corner(us[i], vs[j]), corner(us[i + 1], vs[j]), corner(us[i + 1], vs[j + 1]),
                     corner(us[i], vs[j + 1])};
        const Vec3& a = p.corners[0].position;
        // Pieces always run (u0, v0), (u1, v0), (u1, v1), (u0, v1), which may face the other way.
        // On a floor u is x and v is z, and x cross z points down, so a floor facing up is
        // flipped.
        p.flip = glm::dot(glm::cross(p.corners[1].position - a, p.corners[2].position - a), facing) < 0;
        Vec3 centre = (a + p.corners[2].position) * 0.5f;
        int idx[3];
        for (int k = 0; k < 3; ++k) {
          float extent = mx[k] - mn[k];
          // The centre picks the cell because corners lie on the lines between cells. With extent
          // 10 and 3 cells, a centre at 5 gives 1.5, cell 1.
          int cI = extent > 0 ? static_cast<int>((centre[k] - mn[k]) / extent * static_cast<float>(count[k])) : 0;
          // A wall lying on the upper bound computes to count, one past the end, and is pulled
          // back into the last cell.
          idx[k] = std::clamp(cI, 0, count[k] - 1);
        }
        // x runs fastest, then y, then z: with counts 3, 1, 2 the cell (2, 0, 1) is 2 + 3 * (0 + 1
        // * 1) = 5.
        p.cell = idx[0] + count[0] * (idx[1] + count[1] * idx[2]);
        pieces.push_back(p);
      }
  }
  // Brings each cell's pieces together, which the single pass below relies on; stable, so pieces
  // within a cell keep the mesh's order.
  std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.cell < b.cell; });

  out = MeshData{};
  tiles.clear();
  int lastCell = -1;
  for (const Piece& p : pieces) {
    if (p.cell != lastCell) {
      // Cells without pieces get no tile. The box starts at the first corner, since starting at
      // zero would stretch it to the origin.
      tiles.push_back(MeshTile{static_cast<std::uint32_t>(out.indices.size()), 0, p.corners[0].position,
                               p.corners[0].position});
      lastCell = p.cell;
    }
    MeshTile& t = tiles.back();
    auto base = static_cast<std::uint32_t>(out.positions.size());
    for (const Corner& k : p.corners) {
      out.positions.push_back(k.position);
      out.normals.push_back(k.normal);
      out.uvs.push_back(k.uv);
      t.min = glm::min(t.min, k.position);
      t.max = glm::max(t.max, k.position);
    }
    if (p.flip)
      out.indices.insert(out.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    else
      out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    t.indexCount += 6;
  }
  return true;
}

}  // namespace ky
