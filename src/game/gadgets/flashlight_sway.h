// The flashlight in the hand: its beam sways with the walk (more when
// running, not at all standing still), and once the battery is down to its
// last bar it falters now and then, a short stutter of the beam that makes
// the dark feel closer. It reads the battery and writes only the light's
// aim and, during a stutter, its strength. The player's motion setting
// ("flashlightSway", 0 still to 1 full) scales the sway.
#pragma once
#include "game/core/options.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace ky {

class FlashlightScript;
class GameObject;
class Light;

class FlashlightSway : public Component, public OptionListener {
 public:
  // ---- scene-set ----
  Light* flashlight = nullptr;
  FlashlightScript* battery = nullptr;
  GameObject* body = nullptr;  // whose walking sways the beam
  float walkSpeed = 2.2f;      // metres per second of a full sway
  float swayAngle = 1.6f;      // degrees of a full sway, side to side
  float stepRate = 1.1f;       // sways per second at walkSpeed
  float minGap = 2.5f;         // seconds between two stutters on the last bar
  float maxGap = 7;
  float stutterTime = 0.35f;   // seconds a stutter lasts

  void OnStart() override;
  void OnFrame() override;
  void OnOptionChanged(std::string_view key) override;

  // ---- state (read by tests) ----
  float phase = 0;
  float swayScale = 1;  // the setting, 0-1
  float untilStutter = 0;
  float stutterLeft = 0;

 private:
  Quat rest_{1, 0, 0, 0};
  Vec3 lastPos_{0, 0, 0};
  bool started_ = false;
  bool dimmed_ = false;
};

}  // namespace ky
