/*
 * Computes tinted colours, looks up a graphic's related components on each call, and stores
 * material floats by name.
 */
#include "platform/ui/graphic.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace ky {

Color Graphic::drawColor() const {
  // Alpha multiplies too: 0.5 under a 0.5 tint gives 0.25.
  return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
}

RectTransform* Graphic::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

void UiMaterial::SetFloat(std::string_view name, float value) {
  // The map's transparent comparator searches by string_view, so only a new name builds a
  // std::string.
  auto it = floats.find(name);
  if (it != floats.end())
    it->second = value;
  else
    floats.emplace(std::string(name), value);
}

float UiMaterial::GetFloat(std::string_view name) const {
  // Reading adds no entry, so HasFloat stays false for unset names.
  auto it = floats.find(name);
  return it == floats.end() ? 0.0f : it->second;
}

}  // namespace ky
