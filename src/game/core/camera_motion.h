// The player's camera as the motion settings shape it: the field of view
// ("fieldOfView", 60 to 90 degrees) and the camera's shake ("cameraShake",
// 0 still to 1 full).
//
// The camera's clips (the wake-up, the catch, the retry) animate this
// component's `fieldOfView` and `shake` rather than the camera itself. Their
// angles are authored for the default 60 degrees: 60 stands for the
// player's own field of view, wider angles stay as much wider, and the
// catch's close-up (42 degrees and below) is kept as it is, so the face
// fills the view the same at every setting. Between the two the angle
// blends. The shake is a roll added after the clip's own rotation, scaled by
// the setting. In play, with the clips stopped, the view is the setting.
#pragma once
#include <string_view>

#include "game/core/options.h"
#include "platform/core/component.h"

namespace ky {

class Animator;
class Camera;

class CameraMotion : public Component, public OptionListener {
 public:
  static constexpr float kAuthoredFieldOfView = 60;  // what the clips were made for
  static constexpr float kCloseUp = 42;              // at and below: kept as authored

  // The angle shown for an authored angle at the player's setting.
  static float Shown(float authored, float setting);

  // Animated by the camera's clips.
  void SetFieldOfView(float authored);
  float fieldOfView() const { return authored_; }
  void SetShake(float degrees);
  float shake() const { return shake_; }

  // ---- state (read by tests) ----
  float setting = kAuthoredFieldOfView;
  float shakeScale = 1;

  void OnCreate() override;
  void OnFrame() override;
  void OnOptionChanged(std::string_view key) override;

 private:
  void Apply();
  Camera* camera_ = nullptr;
  Animator* animator_ = nullptr;
  float authored_ = kAuthoredFieldOfView;
  float shake_ = 0;
};

}  // namespace ky
