// Ogg Vorbis encoding of the generated sounds (Debian's libvorbisenc), at a
// chosen quality, keeping the exact number of frames: the last page's
// position ends the stream where the clip ends.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/audio/wav.h"
#include "soundgen/sound_list.h"

namespace ky::soundgen {

// quality: libvorbis's VBR scale, -0.1 (smallest) to 1 (best).
Result<std::vector<std::uint8_t>> EncodeOggVorbis(const PcmData& pcm, float quality, int serial);

// The quality a clip is encoded at. One-shots are attacks, where a lossy
// codec smears most (its noise spreads ahead of a transient), so they get
// the finer encoding; they are short, so it costs little. Loops are mostly
// steady sound. The music's phrases and the rooms' beds, at 44.1 kHz, are
// long and most of the download: the smallest setting, which still sounds
// clean on drones, wind and bells.
inline float Quality(const SoundSpec& desc) {
  if (desc.quality != SoundSpec::kByKind) return desc.quality;
  if (desc.rate > 22050) return -0.1f;
  return desc.loop ? 0.3f : 0.6f;
}

// The Ogg stream's serial number, from the clip's name.
inline int Serial(const char* name) {
  std::uint32_t h = 2166136261u;
  for (const char* p = name; *p; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
  return static_cast<int>(h & 0x7fffffff);
}

}  // namespace ky::soundgen
