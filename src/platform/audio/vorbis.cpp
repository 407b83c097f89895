#include "platform/audio/vorbis.h"

#include <cstring>
#include <memory>

// Desktop builds link Debian's compiled libstb; the browser build compiles
// the same header's decoder into stb_vorbis_impl.c.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace ky {

bool LooksLikeOgg(const std::uint8_t* data, std::size_t size) { return size >= 4 && std::memcmp(data, "OggS", 4) == 0; }

Result<PcmData> ParseOggVorbis(const std::uint8_t* data, std::size_t size) {
  if (!LooksLikeOgg(data, size)) return Error{"not an Ogg stream"};
  if (size > static_cast<std::size_t>(INT32_MAX)) return Error{"too large"};
  int err = 0;
  std::unique_ptr<stb_vorbis, void (*)(stb_vorbis*)> v(
      stb_vorbis_open_memory(data, static_cast<int>(size), &err, nullptr), stb_vorbis_close);
  if (!v) return Error{"not a readable Ogg Vorbis stream (decoder error " + std::to_string(err) + ")"};
  const stb_vorbis_info info = stb_vorbis_get_info(v.get());
  if (info.channels != 1 && info.channels != 2) return Error{std::to_string(info.channels) + " channels; only mono or stereo"};
  if (info.sample_rate < 1000 || info.sample_rate > 192000)
    return Error{"implausible sample rate " + std::to_string(info.sample_rate)};
  PcmData out;
  out.channels = info.channels;
  out.sampleRate = static_cast<int>(info.sample_rate);
  // The last page's position is the stream's length in frames: decoding to
  // it, and no further, gives back exactly what was encoded.
  const unsigned frames = stb_vorbis_stream_length_in_samples(v.get());
  if (frames == 0) return Error{"an Ogg Vorbis stream without sound"};
  out.samples.resize(static_cast<std::size_t>(frames) * static_cast<std::size_t>(info.channels));
  std::size_t got = 0;
  while (got < frames) {
    const int n = stb_vorbis_get_samples_short_interleaved(
        v.get(), info.channels, out.samples.data() + got * static_cast<std::size_t>(info.channels),
        static_cast<int>((frames - got) * static_cast<std::size_t>(info.channels)));
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got != frames)
    return Error{"the stream ends after " + std::to_string(got) + " of its " + std::to_string(frames) + " frames"};
  return out;
}

}  // namespace ky
