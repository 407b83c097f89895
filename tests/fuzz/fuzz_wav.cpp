// Sound files: any bytes as a WAV file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/audio/wav.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto pcm = ky::ParseWav(data, size);
  if (pcm) {
    // What was read must be a whole number of frames from the file's bytes.
    if (pcm->channels != 1 && pcm->channels != 2) std::abort();
    if (pcm->samples.size() % static_cast<std::size_t>(pcm->channels) != 0) std::abort();
    if (pcm->samples.size() * 2 > size) std::abort();
  }
  return 0;
}
