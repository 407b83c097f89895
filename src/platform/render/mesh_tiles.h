// Large flat faces cut into tiles. The renderer gives each draw only the
// lights that reach its bounds, so a hall floor drawn whole pays for every
// lamp in the hall at every pixel; drawn as tiles, each part pays only for
// the lamps near it. Pure geometry, no GL.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/geometry/mesh_data.h"

namespace ky {

// A range of a tiled mesh's triangles that lie in one cell of the grid.
struct MeshTile {
  std::uint32_t firstIndex = 0, indexCount = 0;
  Vec3 min{0}, max{0};  // local bounds of those triangles
};

// Cuts a mesh made of axis-aligned rectangles (four vertices each, drawn as
// triangles 0-1-2 and 0-2-3, as the box and plane makers lay them out) on a
// grid over its bounds whose cells are no larger than `cell` on any axis.
// Every rectangle becomes a grid of smaller ones, their normals and texture
// coordinates interpolated from its corners, and the triangles are ordered
// by cell, one tile per cell. Points on a grid line are the same numbers on
// every face, so faces that met edge to edge still do, without cracks.
// Returns false, leaving `out` and `tiles` alone, for any other mesh or
// when the mesh fits in one cell.
bool TileRectangleMesh(const MeshData& mesh, Vec3 cell, MeshData& out, std::vector<MeshTile>& tiles);

}  // namespace ky
