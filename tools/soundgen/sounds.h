// The recipe book: renders one clip of sound_list.h as samples in [-1, 1]
// at kRate, ready to be written.
#pragma once
#include "platform/core/result.h"
#include "soundgen/dsp.h"
#include "soundgen/sound_list.h"

namespace ky::soundgen {

Result<Buf> Synthesize(const SoundSpec& desc);

}  // namespace ky::soundgen
