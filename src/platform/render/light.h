// Lights and the scene's ambient and fog settings. The game is lit mainly by
// the player's flashlight (a spot light that casts the one shadow) and a few
// dim lamps; everything else falls into the ambient colour and the fog.
#pragma once
#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace ky {

enum class LightType : std::uint8_t { Point, Spot };  // scene values "point", "spot"
enum class FogMode : std::uint8_t { Linear, Exp, Exp2 };  // "linear", "exp", "exp2"

class Light : public Component {
 public:
  // The scene field is "lightType": "type" names the component.
  LightType lightType = LightType::Point;
  Color color{1, 1, 1, 1};
  float intensity = 1;
  float range = 10;     // world units where the light fades out
  float spotAngle = 30;  // full cone, degrees
  bool shadows = false;  // only the first shadowed spot light casts

  // True for a spot light (its cone is spotAngle wide).
  bool isSpot() const { return lightType == LightType::Spot; }
  void OnEnable() override;
  void OnDisable() override;
};

// Scene-wide look: ambient light and distance fog. The first active one in
// a scene is used; without one the scene has a faint ambient and no fog.
class RenderSettings : public Component {
 public:
  Color ambientColor{1, 1, 1, 1};
  float ambientIntensity = 0.05f;
  bool fog = false;
  FogMode fogMode = FogMode::Linear;  // linear: fogStart..fogEnd; exp, exp2: fogDensity
  Color fogColor{0, 0, 0, 1};
  float fogStart = 2;
  float fogEnd = 15;
  float fogDensity = 0.1f;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace ky
