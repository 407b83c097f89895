// The flashlight's battery: five bars, one lost every `speed` seconds
// (longer on easier levels), shown in a colour that goes from green to red.
// The bars set the spot light's strength and cone: a full battery is
// equally bright on every level, and easier levels lose less light per bar.
// The battery button spends a battery item to add a bar.
//
// The drain runs only while the world runs: nothing is lost while a text
// box, the help, the menu or a radar scan holds the game.
// The light and the bars are not set when the run starts: the scene's look
// must match its starting `battery`, and the first bar lost or added brings
// them in line.
#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace ky {

class GameObject;
class Image;
class Light;

class FlashlightScript : public Component {
 public:
  // ---- scene-set ----
  Light* flashlight = nullptr;
  std::vector<Image*> images = std::vector<Image*>(5);  // the bars, 0 = lowest
  int battery = 5;                                        // bars lit, 0-5
  float speed = 60;  // seconds per bar before the level's factor
  // Shown on the last bar (and with none): the low battery told by a shape,
  // not only by the bars' red.
  GameObject* lowMark = nullptr;

  // ---- state ----
  float time = 0;  // seconds since the last bar was lost
  Color color{0, 1, 0, 1};
  float lightStrength = 0;
  float f = 0;  // the level's base factor

  static constexpr int kBars = 5;

  // The battery button: spends a battery item for one bar.
  void BatteryUp();
  // Loses one bar.
  void BatteryDown();

  // The bars' colour for a count (count 0 keeps `current`).
  static Color ColorFor(int bars, Color current);
  // The light's intensity for a count with the level's factor `f`.
  static float IntensityFor(int bars, float f);
  // The light's full cone in degrees for a count.
  static float SpotAngleFor(int bars);
  // The level's seconds-per-bar multiplier and base factor.
  struct Level {
    float speedFactor;
    float f;
  };
  static Level LevelFor(int difficulty);

  void OnStart() override;
  void OnFrame() override;

 private:
  void ShowBar(int i, bool shown);
  void UpdateColor();
  void UpdateLightStrength();
};

}  // namespace ky
