// The shape of an object: a procedural primitive set in the scene data. The
// renderer draws it, static mesh colliders and the navigation bake read its
// triangles. Compound models are trees of objects each with a shape.
#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/geometry/mesh_data.h"

namespace ky {

class ComponentRegistry;

class MeshShape : public Component {
 public:
  // "box", "plane", "cylinder", "sphere", "capsule", "torus" or "curtain"
  // (a cloth of size x by y with a gathering blend shape).
  std::string primitive = "box";
  Vec3 size{1, 1, 1};     // box; plane uses x and z
  float radius = 0.5f;    // cylinder, sphere, capsule, torus
  float height = 1.0f;    // cylinder, capsule
  float tube = 0.1f;      // torus
  int segments = 16;

  // The mesh in the object's local space, built on first use.
  const MeshData& mesh();
  // Rebuilds the mesh after its parameters change; bumps `version`.
  void Rebuild();
  // Changes each time the mesh is rebuilt, so caches can notice.
  unsigned version() const { return version_; }

  // True when `primitive` names a known primitive.
  static bool IsKnownPrimitive(const std::string& name);

 private:
  MeshData mesh_;
  bool built_ = false;
  unsigned version_ = 0;
};

void RegisterGeometryComponents(ComponentRegistry& registry);

}  // namespace ky
