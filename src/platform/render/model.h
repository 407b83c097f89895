// Models drawn from glTF 2.0 binaries (.glb): meshes, materials with their
// pictures, a skin (joints with their bind pose) and animation clips. The
// loader checks everything it reads: a file that is missing, cut short or
// inconsistent (an index past its vertices, a weight naming a joint the
// skin lacks, more joints than the shader takes, a picture that cannot be
// read) fails with the file's name and what is wrong, and nothing of it is
// kept.
//
// glTF is right-handed; the world is left-handed with +X to the right. The
// loader mirrors X (positions, normals, tangents, joint poses, clips) and
// reverses each triangle's winding, so a model stands as it was modelled.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/core/asset.h"
#include "platform/core/math.h"
#include "platform/core/result.h"
#include "platform/geometry/mesh_data.h"
#include "platform/render/procedural_texture.h"

namespace ky {

// The skinning shader's joint array holds this many matrices.
constexpr int kMaxModelJoints = 64;

struct ModelMaterial {
  std::string name;
  Color baseColor{1, 1, 1, 1};
  Color emissive{0, 0, 0, 1};
  float roughness = 1;
  // Indices into Model::images, -1 for none.
  int baseColorImage = -1;
  int normalImage = -1;
  int roughnessImage = -1;  // glTF's metallic-roughness picture (roughness in green)
  int emissiveImage = -1;
  bool doubleSided = false;
};

// One drawn piece: a primitive of the file's meshes with its material.
struct ModelPart {
  MeshData mesh;
  int material = -1;  // index into Model::materials, -1 plain
  bool skinned = false;
};

struct ModelJoint {
  std::string name;
  // Names from the model's top node down to this joint, joined by '/': where
  // a scene finds the object that moves the joint.
  std::string path;
  int parent = -1;  // joint index, -1 for a joint whose parent is no joint
  Vec3 position{0};  // rest pose, relative to the parent node
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1};
  Mat4 inverseBind{1};  // model space to the joint's rest frame
};

// Keys of one joint's translation, rotation or scale.
struct ModelChannel {
  enum class Target : std::uint8_t { Translation, Rotation, Scale };
  int joint = 0;
  Target target = Target::Rotation;
  bool step = false;          // hold each key until the next
  std::vector<float> times;   // seconds, increasing
  std::vector<Vec4> values;   // xyz (translation, scale) or a quaternion's xyzw
  // The value at `time`: linear between keys (rotations along the shorter
  // arc), the first key's before the first, the last's after the last.
  Vec4 Sample(float time) const;
};

struct ModelClip {
  std::string name;
  float length = 0;  // the last key's time
  std::vector<ModelChannel> channels;
};

class Model : public Asset, public AnimationClipSource {
 public:
  static constexpr const char* kKind = "model";

  // The clip as animator curves on its joints' objects: translations as
  // localPosition, rotations as localEulerAngles (each key's angles taken
  // nearest the key before, so no axis spins the long way), scales as
  // localScale.
  Status AppendClipCurves(std::string_view clipName, AnimationClip& into) const override;

  std::string file;  // where it was read from, for messages
  std::vector<ModelPart> parts;
  std::vector<ModelMaterial> materials;
  std::vector<Bitmap> images;  // RGBA, rows top to bottom
  std::vector<ModelJoint> joints;
  std::vector<ModelClip> clips;

  // Index of the named clip or joint; -1 if none.
  int FindClip(std::string_view name) const;
  int FindJoint(std::string_view name) const;
  std::size_t triangleCount() const;
};

// Reads a .glb file (external pictures are looked up beside it).
Result<std::unique_ptr<Model>> LoadModel(const std::string& path);
// Reads a .glb held in memory; `name` stands for the file in messages and
// `baseDir` is where external pictures are looked up.
Result<std::unique_ptr<Model>> LoadModelFromMemory(const std::vector<std::uint8_t>& bytes, const std::string& name,
                                                   const std::string& baseDir);

}  // namespace ky
