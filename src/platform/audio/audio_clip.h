// A sound clip: 16-bit PCM decoded from an Ogg Vorbis or WAV file, an asset
// of kind "sound" named by the file's stem ("footstep_walk_1" is
// footstep_walk_1.ogg, or .wav, in one
// of the sound folders given to InstallAudio).
#pragma once
#include "platform/audio/wav.h"
#include "platform/core/asset.h"

namespace ky {

class AudioClip : public Asset {
 public:
  static constexpr const char* kKind = "sound";

  PcmData pcm;

  // Seconds of sound at normal pitch.
  float length() const { return static_cast<float>(pcm.seconds()); }
};

}  // namespace ky
