/*
 * Turns a shape name and a few dimensions into a triangle mesh, built on first request and then
 * kept. The fields are registered by name, so they can be set before that first build.
 */
#include "platform/geometry/mesh_shape.h"

#include "platform/core/registry.h"

namespace ky {

bool MeshShape::IsKnownPrimitive(const std::string& n) {
  return n == "box" || n == "plane" || n == "cylinder" || n == "sphere" || n == "capsule" || n == "torus" ||
         n == "curtain";
}

// Checks only built_, not the fields: a dimension changed after the first build shows once
// Rebuild() runs.
const MeshData& MeshShape::mesh() {
  if (!built_) Rebuild();
  return mesh_;
}

// Ring counts derive from segments in integer maths: 16 gives a sphere 12 rings and a torus 24 by
// 12. Unmatched names, like "box", build a box.
void MeshShape::Rebuild() {
  if (primitive == "plane")
    mesh_ = MakePlane({size.x, size.z});
  else if (primitive == "cylinder")
    mesh_ = MakeCylinder(radius, height, segments);
  else if (primitive == "sphere")
    mesh_ = MakeSphere(radius, segments, segments * 3 / 4);
  else if (primitive == "capsule")
    mesh_ = MakeCapsule(radius, height, segments, segments / 2);
  else if (primitive == "curtain")
    mesh_ = MakeCurtain({size.x, size.y}, segments);
  else if (primitive == "torus")
    mesh_ = MakeTorus(radius, tube, segments * 3 / 2, segments * 3 / 4);
  else
    mesh_ = MakeBox(size);
  built_ = true;
  ++version_;
}

void RegisterGeometryComponents(ComponentRegistry& r) {
  r.Register<MeshShape>("MeshShape")
      .Field("primitive", &MeshShape::primitive)
      .Field("size", &MeshShape::size)
      .Field("radius", &MeshShape::radius)
      .Range(-kWorldBound, kWorldBound)
      .Field("height", &MeshShape::height)
      .Range(-kWorldBound, kWorldBound)
      .Field("tube", &MeshShape::tube)
      .Range(-kWorldBound, kWorldBound)
      .Field("segments", &MeshShape::segments)
      .Range(3, 256);
}

}  // namespace ky
