// Plain values shared by the navigation module: bake settings, computed
// paths and the debug lines the renderer may draw.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/debug_line.h"
#include "platform/core/math.h"

namespace ky {

// How the walkable surface is baked. The defaults fit a human-sized walker.
struct NavBuildSettings {
  float agentRadius = 0.35f;   // metres kept clear of walls
  float agentHeight = 2.0f;    // headroom needed, metres
  float agentMaxClimb = 0.4f;  // highest step walked up, metres
  float agentMaxSlope = 45.0f; // steepest walkable slope, degrees
  float cellSize = 0.15f;      // horizontal voxel size, metres
  float cellHeight = 0.1f;     // vertical voxel size, metres
  int tileSize = 48;           // cells along a tile side
  int maxObstacles = 128;      // carving boxes alive at once
};

// A closed upright solid (a box or cylinder turned only about Y): its
// inside is not walkable even where its bottom face lies on a floor. Recast
// sees surfaces, not volumes, so without this a thick block would hold a
// walkable island inside it.
struct NavSolid {
  std::vector<Vec2> footprint;  // convex outline in x, z
  float bottom = 0, top = 0;    // world heights
};

// What a bake reads: world-space triangles (three indices each, wound as
// MeshData winds them: counter-clockwise seen from the front in the world's
// left-handed frame) and the closed solids among them.
struct NavGeometry {
  std::vector<Vec3> verts;
  std::vector<int> tris;
  std::vector<NavSolid> solids;
};

enum class NavPathStatus {
  Complete,  // the path ends at the destination
  Partial,   // the destination cannot be reached; the path ends as near as it gets
  Invalid,   // no path: a point is off the mesh, or there is no mesh
};

// A path as a polyline of corners, from the start to its end.
struct NavPath {
  std::vector<Vec3> corners;
  NavPathStatus status = NavPathStatus::Invalid;
  // Length of the polyline in metres.
  float Length() const;
};

// One segment for the debug view, in world space.
using NavDebugLine = DebugLine;

// What the debug view draws.
enum NavDebugWhat : unsigned {
  kNavDebugMesh = 1u << 0,       // polygon edges (outline bright, inner edges dim)
  kNavDebugAgents = 1u << 1,     // each agent's path ahead
  kNavDebugObstacles = 1u << 2,  // carving boxes
  kNavDebugAll = 0xffu,
};

}  // namespace ky
