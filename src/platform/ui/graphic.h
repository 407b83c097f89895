// What the UI draws: a Graphic fills its object's rectangle with a colour;
// Image adds a sprite (by name), a material with float properties and a
// horizontal fill amount; RawImage shows a texture (by name) through a UV
// rectangle. The renderer reads these; a Button's state tint multiplies the
// colour at draw time so that the colour the game sets is never overwritten.
// A raycast target takes pointer events in its rectangle and blocks
// elements under it.
#pragma once
#include <map>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace ky {

class Canvas;
class RectTransform;

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;
  // Runtime tint set by a Button (normal / pressed / selected / disabled).
  Color tint{1, 1, 1, 1};

  // The colour to draw with: color times tint.
  Color drawColor() const;
  float alpha() const { return color.a; }
  // Sets the colour's alpha.
  void SetAlpha(float a) { color.a = a; }
  // The RectTransform on this object, or nullptr.
  RectTransform* rectTransform() const;
  // The nearest canvas on this object or above.
  Canvas* canvas() const;
};

// Float properties a UI material's shader reads ("_StartTime", ...).
struct UiMaterial {
  std::string shader;  // empty: the plain UI shader
  std::map<std::string, float, std::less<>> floats;

  // Sets the float property `name`.
  void SetFloat(std::string_view name, float value);
  // The float property `name`, or 0 when it was never set.
  float GetFloat(std::string_view name) const;
  bool HasFloat(std::string_view name) const { return floats.find(name) != floats.end(); }
};

class Image : public Graphic {
 public:
  std::string sprite;      // sprite name; empty draws a plain rectangle
  UiMaterial material;
  float fillAmount = 1;    // 0-1: the part drawn, filled from the left edge
  bool preserveAspect = false;
};

class RawImage : public Graphic {
 public:
  std::string texture;          // texture name
  Vec4 uvRect{0, 0, 1, 1};      // x, y, width, height in texture UV units
};

}  // namespace ky
