// Drawing an object's shape: MeshRenderer draws the MeshShape on the same
// object with a material; SkinnedMeshRenderer also deforms it by its blend
// shapes (a curtain gathering), blended on the CPU when a weight changes.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/geometry/mesh_data.h"
#include "platform/render/material.h"

namespace ky {

class MeshShape;

class MeshRenderer : public Component {
 public:
  MeshRenderer();
  ~MeshRenderer() override;

  Material* sharedMaterial = nullptr;  // scene field "material"; null draws plain grey
  bool castShadows = true;
  bool receiveShadows = true;

  // The per-object copy of the material, made on first use; run-time
  // changes (floats, texture offsets, colours) go here.
  Material* material();
  // What is drawn: the per-object copy once made, else the shared material.
  const Material* drawnMaterial() const { return own_ ? own_.get() : sharedMaterial; }
  // Replaces the shared material and drops any per-object copy.
  void SetSharedMaterial(Material* m);

  // The MeshShape on this object (nullptr when there is none).
  MeshShape* shape() const;
  // The mesh to draw in local space: the shape's mesh (deformed for a
  // skinned renderer), or nullptr without a shape.
  virtual const MeshData* DrawnMesh();
  // Changes whenever DrawnMesh's vertices change (renderer caches watch it).
  virtual std::uint64_t meshVersion() const;
  // Local to world for DrawnMesh's vertices: this object's, unless the
  // renderer draws in another object's frame (a skinned model's skeleton).
  virtual Mat4 drawMatrix() const;
  // Unique for the process; renderer caches key their GPU data by it.
  std::uint64_t id() const { return id_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::unique_ptr<Material> own_;
  std::uint64_t id_;
  mutable MeshShape* shape_ = nullptr;
};

class SkinnedMeshRenderer : public MeshRenderer {
 public:
  // Initial weights from the scene (0-100 each, by blend shape index).
  std::vector<float> blendShapeWeights;

  // Sets a blend shape's weight (0 = rest, 100 = the full shape; values
  // outside are extrapolated). An index the mesh lacks is ignored.
  void SetBlendShapeWeight(int index, float weight);
  // The weight of a blend shape (0 for an index the mesh lacks).
  float GetBlendShapeWeight(int index) const;
  // How many blend shapes the mesh has.
  int blendShapeCount();

  const MeshData* DrawnMesh() override;
  std::uint64_t meshVersion() const override;

 private:
  MeshData blended_;
  std::uint64_t builtFor_ = ~0ull;  // shape version + weight changes blended_ reflects
  std::uint64_t weightChanges_ = 0;
};

}  // namespace ky
