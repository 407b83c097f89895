// Lights and the scene's ambient and fog settings. The game is lit mainly by
// the player's flashlight (a spot light that casts the one shadow) and a few
// dim lamps; everything else falls into the ambient colour and the fog.
#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace ky {

class Light : public Component {
 public:
  // "spot" or "point" (the scene field is "lightType": "type" names the component).
  std::string lightType = "point";
  Color color{1, 1, 1, 1};
  float intensity = 1;
  float range = 10;     // world units where the light fades out
  float spotAngle = 30;  // full cone, degrees
  bool shadows = false;  // only the first shadowed spot light casts

  bool isSpot() const { return lightType == "spot"; }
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
  std::string fogMode = "linear";  // "linear" (fogStart..fogEnd), "exp" or "exp2" (fogDensity)
  Color fogColor{0, 0, 0, 1};
  float fogStart = 2;
  float fogEnd = 15;
  float fogDensity = 0.1f;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace ky
