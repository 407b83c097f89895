/*
 * Holds a material's values, keeps its named floats and texture placements, copies it, and builds
 * one from scene data. The placement of _MainTex lives in the public textureScale and
 * textureOffset fields, while other properties go into a map of Vec4s, and the setters and getters
 * pick between the two by name. FromDefinition starts from the defaults, overwrites them key by
 * key, and returns either a complete material or an error.
 */
#include "platform/render/material.h"

#include "platform/core/registry.h"
#include "platform/render/procedural_texture.h"

namespace ky {

void Material::SetFloat(std::string_view name, float value) {
  // The map compares string_view keys directly, so a std::string is built only when the name is
  // new.
  auto it = floats_.find(name);
  if (it != floats_.end())
    it->second = value;
  else
    floats_.emplace(std::string(name), value);
}

float Material::GetFloat(std::string_view name, float fallback) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? fallback : it->second;
}

bool Material::HasFloat(std::string_view name) const { return floats_.find(name) != floats_.end(); }

void Material::SetTextureOffset(std::string_view property, Vec2 offset) {
  if (property == kMainTex) {
    textureOffset = offset;
    return;
  }
  // An existing entry keeps its scale; a new one starts at scale 1 and offset 0, so an offset of
  // (0.5, 0) set first gives (1, 1, 0.5, 0).
  auto it = otherTextures_.try_emplace(std::string(property), Vec4(1, 1, 0, 0)).first;
  it->second.z = offset.x;
  it->second.w = offset.y;
}

Vec2 Material::GetTextureOffset(std::string_view property) const {
  if (property == kMainTex) return textureOffset;
  auto it = otherTextures_.find(property);
  return it == otherTextures_.end() ? Vec2(0) : Vec2(it->second.z, it->second.w);
}

void Material::SetTextureScale(std::string_view property, Vec2 scale) {
  if (property == kMainTex) {
    textureScale = scale;
    return;
  }
  auto it = otherTextures_.try_emplace(std::string(property), Vec4(1, 1, 0, 0)).first;
  it->second.x = scale.x;
  it->second.y = scale.y;
}

Vec2 Material::GetTextureScale(std::string_view property) const {
  if (property == kMainTex) return textureScale;
  auto it = otherTextures_.find(property);
  return it == otherTextures_.end() ? Vec2(1) : Vec2(it->second.x, it->second.y);
}

// The fields are copied by hand, so a field added to Material must be added here too or per-object
// copies lose it. The image pointer is shared, not its pixels.
std::unique_ptr<Material> Material::Clone() const {
  auto m = std::make_unique<Material>();
  m->shader = shader;
  m->color = color;
  m->emission = emission;
  m->texture = texture;
  m->textureScale = textureScale;
  m->textureOffset = textureOffset;
  m->doubleSided = doubleSided;
  m->image = image;
  m->floats_ = floats_;
  m->otherTextures_ = otherTextures_;
  return m;
}

namespace {
// An absent key leaves out at its default and counts as success; an empty string means no error.
template <class T>
std::string ReadKey(const FieldSource& def, const char* key, T& out) {
  const FieldSource* v = def.Member(key);
  if (!v) return {};
  std::string err = FieldTraits<T>::Read(*v, out);
  return err.empty() ? err : std::string("'") + key + "': " + err;
}
}  // namespace

Result<std::unique_ptr<Material>> Material::FromDefinition(const FieldSource& def) {
  if (!def.IsObject()) return Error{"a material is an object of properties"};
  auto m = std::make_unique<Material>();
  static const char* const kKeys[] = {"shader", "color", "emission", "texture", "textureScale",
                                      "textureOffset", "doubleSided", "floats"};
  // Runs before the values are read, so a misspelt key is an error and not a silent default. A key
  // read below must also be in kKeys.
  for (const std::string& k : def.Keys()) {
    bool known = false;
    for (const char* kk : kKeys) known = known || k == kk;
    if (!known) return Error{"unknown material property '" + k + "'"};
  }
  std::string err;
  if (err.empty()) err = ReadKey(def, "shader", m->shader);
  if (err.empty()) err = ReadKey(def, "color", m->color);
  if (err.empty()) err = ReadKey(def, "emission", m->emission);
  if (err.empty()) err = ReadKey(def, "texture", m->texture);
  if (err.empty()) err = ReadKey(def, "textureScale", m->textureScale);
  if (err.empty()) err = ReadKey(def, "textureOffset", m->textureOffset);
  if (err.empty()) err = ReadKey(def, "doubleSided", m->doubleSided);
  if (!err.empty()) return Error{err};
  if (m->shader != "lit" && m->shader != "unlit") return Error{"'shader': expected \"lit\" or \"unlit\""};
  if (!IsKnownTexture(m->texture)) return Error{"'texture': unknown pattern '" + m->texture + "'"};
  if (const FieldSource* f = def.Member("floats")) {
    if (!f->IsObject()) return Error{"'floats': expected an object of numbers"};
    for (const std::string& k : f->Keys()) {
      const FieldSource* v = f->Member(k);
      if (!v->IsNumber()) return Error{"'floats." + k + "': expected a number"};
      m->SetFloat(k, static_cast<float>(v->AsNumber()));
    }
  }
  return m;
}

}  // namespace ky
