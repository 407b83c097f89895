// Ogg Vorbis sound files, as the sound generator writes them: decoded whole
// into 16-bit PCM on load, to exactly the frames that were encoded, so a
// one-shot starts where it was cut and a loop joins where it was made to.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/audio/wav.h"

namespace ky {

// Decodes an Ogg Vorbis image held in memory.
Result<PcmData> ParseOggVorbis(const std::uint8_t* data, std::size_t size);

// True when the bytes start like an Ogg stream.
bool LooksLikeOgg(const std::uint8_t* data, std::size_t size);

}  // namespace ky
