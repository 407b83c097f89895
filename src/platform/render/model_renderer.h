// Drawing a part of a loaded model. The scene names the model (an asset of
// kind "model": content/models/NAME.glb) and which of its parts to draw:
//   {"type": "ModelRenderer", "model": "creature", "part": 0, "skeleton": "Enemy/Creature"}
// A skinned part follows objects of the scene: each joint of the model's
// skin is the object at the joint's path under `skeleton` (when unset: this
// object, else the nearest ancestor under which every joint's path is
// found), so whatever moves those objects (animation clips, head turns)
// bends the mesh. The joints' rest pose in the file must be those objects'
// pose as the scene places them, relative to the skeleton. The part is drawn
// in the skeleton's frame, so its renderer may sit anywhere beneath it (a
// face under the head hides with the head). Skinning runs in the vertex
// shader; here the joints' matrices are worked out for it, into storage made
// once.
// Without a material from the scene, the part's own (colour, picture,
// emission) is drawn.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/result.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model.h"

namespace ky {

class GameObject;
class Scene;

class ModelRenderer : public MeshRenderer {
 public:
  Model* model = nullptr;
  int part = 0;
  GameObject* skeleton = nullptr;

  ModelRenderer();
  ~ModelRenderer() override;

  const MeshData* DrawnMesh() override;
  std::uint64_t meshVersion() const override { return 1; }
  Mat4 drawMatrix() const override;
  // True when the drawn part is skinned and its joints were found.
  bool skinned() const { return skinned_; }
  // The joints' matrices, three rows of an affine matrix each, from the
  // part's rest space to this object's space as the joints stand now.
  // Valid until the next call; empty for a part that is not skinned.
  const std::vector<Vec4>& JointRows();

  // Finds the part and its joints' objects; what is missing is named.
  Status Validate();

  void OnCreate() override;

 private:
  void Bind();
  bool bound_ = false;
  bool skinned_ = false;
  const GameObject* skeleton_ = nullptr;  // the one found, once bound
  std::vector<const GameObject*> jointObjects_;
  std::vector<Vec4> rows_;
  std::unique_ptr<Material> own_;
  std::string problem_;
};

// Validates every model renderer of a scene (a scene loader's check).
Status ValidateModels(Scene& scene);

}  // namespace ky
