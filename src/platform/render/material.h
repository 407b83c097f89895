// A material: how a surface looks. Defined by name in a scene's "assets"
// section (kind "material"):
//   "Wall": {"color": "#6b6358", "texture": "concrete", "textureScale": [2, 1],
//            "shader": "lit", "floats": {"_Noise": 0}}
// Textures are procedural patterns made on the CPU (see procedural_texture.h).
// A component that changes a material at run time works on its renderer's
// per-object copy (MeshRenderer::material()), so the shared one stays as
// the scene defined it.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/asset.h"
#include "platform/core/math.h"
#include "platform/core/result.h"

namespace ky {

class FieldSource;
struct Bitmap;

class Material : public Asset {
 public:
  static constexpr const char* kKind = "material";
  // The texture property that textureScale/textureOffset belong to.
  static constexpr std::string_view kMainTex = "_MainTex";

  std::string shader = "lit";  // "lit" (lights, shadows, fog) or "unlit" (colour + emission, fog)
  Color color{1, 1, 1, 1};
  Color emission{0, 0, 0, 1};
  std::string texture = "none";  // a procedural pattern name
  Vec2 textureScale{1, 1};
  Vec2 textureOffset{0, 0};
  bool doubleSided = false;
  // A model's own picture, drawn in place of the named pattern (owned by
  // the model, which lives as long as the process).
  const Bitmap* image = nullptr;

  // Named float properties the material's shader reads (uniforms of the
  // same name); unknown names are kept but read by no shader.
  void SetFloat(std::string_view name, float value);
  // The property's value, or `fallback` when it was never set.
  float GetFloat(std::string_view name, float fallback = 0) const;
  bool HasFloat(std::string_view name) const;
  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

  // Texture placement by property name; only "_MainTex" is drawn.
  void SetTextureOffset(std::string_view property, Vec2 offset);
  Vec2 GetTextureOffset(std::string_view property) const;
  void SetTextureScale(std::string_view property, Vec2 scale);
  Vec2 GetTextureScale(std::string_view property) const;

  // An unnamed copy with the same values (a renderer's per-object material).
  std::unique_ptr<Material> Clone() const;

  // Reads a definition from scene data; an unknown key or a bad value is an
  // error naming the key.
  static Result<std::unique_ptr<Material>> FromDefinition(const FieldSource& def);

 private:
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Vec4, std::less<>> otherTextures_;  // scale.xy, offset.zw of other properties
};

}  // namespace ky
