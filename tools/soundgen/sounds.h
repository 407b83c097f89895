// The recipe book: renders one clip of sound_list.h as samples in [-1, 1]
// at gRate, ready to be written.
#pragma once
#include "platform/audio/wav.h"
#include "platform/core/result.h"
#include "soundgen/dsp.h"
#include "soundgen/sound_list.h"

namespace ky::soundgen {

Result<Buf> Synthesize(const SoundSpec& desc);

// The clip as the file holds it: 16-bit, clipped to full scale.
PcmData ToPcm(const Buf& b, int rate);

}  // namespace ky::soundgen
