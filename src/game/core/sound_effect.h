// A list of clips played as one-shots through the audio source on the same
// object. Callers use fixed clip numbers.
#pragma once
#include <vector>

#include "platform/core/component.h"

namespace ky {

class AudioClip;
class AudioSource;

class SoundEffect : public Component {
 public:
  std::vector<AudioClip*> sounds;

  // Plays sounds[n] once over whatever plays, at the source's current volume.
  // A number without a clip plays nothing.
  void Play(int n);

  void OnCreate() override;

 private:
  AudioSource* source_ = nullptr;
};

}  // namespace ky
