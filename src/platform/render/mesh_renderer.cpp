/*
 * Registers renderers with their scene's RenderWorld while enabled and hands out the mesh, matrix,
 * material and version to draw. The base class passes on the MeshShape's own mesh, while the
 * skinned one adds weighted blend shapes on the CPU into a buffer it keeps. meshVersion ties the
 * two together: SetBlendShapeWeight moves it, and DrawnMesh rebuilds only when it differs from the
 * version last built.
 */
#include "platform/render/mesh_renderer.h"

#include <atomic>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/geometry/mesh_shape.h"
#include "platform/render/render_world.h"

namespace ky {

namespace {
// Starts at 1, so ids begin above 0; atomic, so they stay unique even if renderers are made on
// several threads.
std::atomic<std::uint64_t> g_nextRendererId{1};
}

MeshRenderer::MeshRenderer() : id_(g_nextRendererId.fetch_add(1)) {}
MeshRenderer::~MeshRenderer() = default;

Material* MeshRenderer::material() {
  // The copy is made once; later changes to the shared material's values do not reach it.
  if (!own_) own_ = sharedMaterial ? sharedMaterial->Clone() : std::make_unique<Material>();
  return own_.get();
}

void MeshRenderer::SetSharedMaterial(Material* m) {
  sharedMaterial = m;
  own_.reset();
}

MeshShape* MeshRenderer::shape() const {
  // Only a found shape is cached; while there is none, each call looks again.
  if (!shape_) shape_ = gameObject().GetComponent<MeshShape>();
  return shape_;
}

const MeshData* MeshRenderer::DrawnMesh() {
  MeshShape* s = shape();
  return s ? &s->mesh() : nullptr;
}

Mat4 MeshRenderer::drawMatrix() const { return transform().localToWorld(); }

std::uint64_t MeshRenderer::meshVersion() const {
  MeshShape* s = shape();
  return s ? s->version() : 0;
}

void MeshRenderer::OnEnable() {
  if (auto* w = RenderWorld::Of(scene())) w->Add(this);
}

void MeshRenderer::OnDisable() {
  if (auto* w = RenderWorld::Of(scene())) w->Remove(this);
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
  if (index < 0 || index >= blendShapeCount()) return;
  auto i = static_cast<std::size_t>(index);
  if (blendShapeWeights.size() <= i) blendShapeWeights.resize(i + 1, 0.0f);
  if (blendShapeWeights[i] == weight) return;
  blendShapeWeights[i] = weight;
  ++weightChanges_;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= blendShapeWeights.size()) return 0;
  return blendShapeWeights[static_cast<std::size_t>(index)];
}

int SkinnedMeshRenderer::blendShapeCount() {
  MeshShape* s = shape();
  return s ? static_cast<int>(s->mesh().blendShapes.size()) : 0;
}

// For example, shape version 2 with 5 weight changes gives 2000011.
std::uint64_t SkinnedMeshRenderer::meshVersion() const {
  // Weight changes and shape rebuilds both move the version forward.
  return MeshRenderer::meshVersion() * 1000003ull + weightChanges_;
}

const MeshData* SkinnedMeshRenderer::DrawnMesh() {
  const MeshData* base = MeshRenderer::DrawnMesh();
  if (!base) return nullptr;
  if (base->blendShapes.empty()) return base;
  std::uint64_t v = meshVersion();
  if (v != builtFor_) {
    if (blended_.indices.size() != base->indices.size()) {
      blended_.normals = base->normals;
      blended_.uvs = base->uvs;
      blended_.indices = base->indices;
    }
    // Start again from the rest positions, or offsets from the last build would pile up.
    blended_.positions = base->positions;
    for (std::size_t s = 0; s < base->blendShapes.size() && s < blendShapeWeights.size(); ++s) {
      float w = blendShapeWeights[s] / 100.0f;
      if (w == 0) continue;
      const auto& d = base->blendShapes[s];
      for (std::size_t i = 0; i < blended_.positions.size() && i < d.size(); ++i) blended_.positions[i] += d[i] * w;
    }
    builtFor_ = v;
  }
  return &blended_;
}

}  // namespace ky
