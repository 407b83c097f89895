// Triangle meshes on the CPU: what the renderer uploads, what static mesh
// colliders and the navigation bake read. Primitives are generated in code;
// every primitive is centred on its object's origin unless it says otherwise.
// Winding: counter-clockwise seen from outside, in the world's left-handed
// frame (so the front face is clockwise as a right-handed tool sees it).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace ky {

struct MeshData {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<std::uint32_t> indices;  // three per triangle
  // Loaded models may also carry: tangents (xyz, w = the bitangent's sign),
  // a second texture coordinate set, and skin bindings: up to four joints a
  // vertex (indices into the model's joints) with weights summing to 1.
  std::vector<Vec4> tangents;
  std::vector<Vec2> uvs2;
  std::vector<std::array<std::uint8_t, 4>> joints;
  std::vector<Vec4> weights;
  // Optional blend shapes: per shape, a position offset for every vertex.
  std::vector<std::vector<Vec3>> blendShapes;

  std::size_t triangleCount() const { return indices.size() / 3; }
  // Appends `other` moved by `offset` and turned by `rotation` (compound models).
  void Append(const MeshData& other, Vec3 offset = Vec3(0), Quat rotation = Quat(1, 0, 0, 0), Vec3 scale = Vec3(1));
  // Axis-aligned bounds; zero size for an empty mesh.
  void Bounds(Vec3& min, Vec3& max) const;
};

// A box of `size`, centred on the origin.
MeshData MakeBox(Vec3 size);
// A horizontal plane of `size` (x by z) facing +Y.
MeshData MakePlane(Vec2 size);
// An upright cylinder of `radius` and `height`, centred on the origin.
MeshData MakeCylinder(float radius, float height, int segments = 16);
// A sphere of `radius`.
MeshData MakeSphere(float radius, int segments = 16, int rings = 12);
// An upright capsule of `radius` and total `height`.
MeshData MakeCapsule(float radius, float height, int segments = 16, int rings = 8);
// A ring in the XZ plane: `radius` to the tube's centre, tube radius `tube`.
MeshData MakeTorus(float radius, float tube, int segments = 24, int tubeSegments = 12);

// A hanging cloth of `size` (x wide, y tall) in the XY plane, drawn from both
// sides, with one blend shape: 0 = gathered toward +X (weight 100 = open).
MeshData MakeCurtain(Vec2 size, int segments = 12);

}  // namespace ky
