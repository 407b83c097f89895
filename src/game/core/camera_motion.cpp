#include "game/core/camera_motion.h"

#include <algorithm>

#include "game/core/access_options.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/prefs/prefs_store.h"
#include "platform/view/camera.h"

namespace ky {

float CameraMotion::Shown(float authored, float setting) {
  const float w = std::clamp((authored - kCloseUp) / (kAuthoredFieldOfView - kCloseUp), 0.0f, 1.0f);
  return authored + (setting - kAuthoredFieldOfView) * w;
}

void CameraMotion::OnCreate() {
  camera_ = gameObject().GetComponent<Camera>();
  animator_ = gameObject().GetComponent<Animator>();
  OnOptionChanged("fieldOfView");
  OnOptionChanged("cameraShake");
}

void CameraMotion::OnOptionChanged(std::string_view key) {
  if (key == "fieldOfView") {
    setting = OptionValue(engine(), key);
    Apply();
  } else if (key == "cameraShake") {
    shakeScale = OptionValue(engine(), key);
  }
}

void CameraMotion::Apply() {
  if (camera_) camera_->fieldOfView = Shown(authored_, setting);
}

void CameraMotion::SetFieldOfView(float authored) {
  authored_ = authored;
  Apply();
}

void CameraMotion::SetShake(float degrees) {
  shake_ = degrees;
  // Written after the clip has set the rotation of this frame. The safe
  // mode stills it: the catch's quick judder is as hard on the eyes as a
  // flicker.
  if (shake_ != 0 && shakeScale > 0 && !SafeMode(engine().Service<PrefsStore>()))
    transform().SetLocalRotation(transform().localRotation() * EulerToQuat({0, 0, shake_ * shakeScale}));
}

void CameraMotion::OnFrame() {
  // A clip stopped part-way (the opening skipped) leaves the player's own
  // field of view, not the clip's.
  if (animator_ && !animator_->enabled() && authored_ != kAuthoredFieldOfView) SetFieldOfView(kAuthoredFieldOfView);
}

}  // namespace ky
