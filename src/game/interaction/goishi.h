// The throwable stone: a physics body that clacks at every contact and,
// once it has come to rest, shows its two markers so that it can be found
// again in the dark (child 0 lies level whatever way the stone landed).
// The markers hide while it flies.
#pragma once
#include "platform/core/component.h"

namespace ky {

class AudioClip;
class AudioSource;
class Rigidbody;

class Goishi : public Component {
 public:
  AudioClip* se = nullptr;  // the impact sound
  float vol = 0;            // its base volume, scaled by the sound setting

  void OnEnable() override;
  void OnFrame() override;
  void OnCollisionStart(const Collision& contact) override;

 private:
  void ShowMarkers(bool shown);

  AudioSource* audioSource = nullptr;
  Rigidbody* body = nullptr;
};

}  // namespace ky
