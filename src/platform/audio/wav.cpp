/*
 * Turns sound bytes into interleaved 16-bit samples and writes such samples back as WAV.
 * ReadSoundFile loads a file whole under a size cap and passes the bytes to ParseSound, which
 * picks the Ogg decoder or ParseWav. Failures travel back as Error values, and the path is added
 * to a parse error only in ReadSoundFile, because the parsers see nothing but memory. No state is
 * kept between calls.
 */
#include "platform/audio/wav.h"

#include "platform/audio/vorbis.h"

#include <cstdio>
#include <cstring>

#include "platform/core/file_read.h"

namespace ky {

namespace {

// Far above any sound the game ships (the longest is under 10 MB).
constexpr std::size_t kMaxSoundFileBytes = 64u << 20;

// Little-endian whatever the host: bytes 44 AC 00 00 (hex) give 0xAC44, 44100. Each byte is
// widened before its shift, since a top byte of 0x80 or more would not fit a signed int.
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

}  // namespace

// Walks the chunks from byte 12 and returns at the first data chunk, so whatever follows it is not
// looked at. The length in the RIFF header is not consulted; the bounds come from `size`.
Result<PcmData> ParseWav(const std::uint8_t* data, std::size_t size) {
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    return Error{"not a RIFF/WAVE file"};
  PcmData out;
  bool haveFormat = false;
  std::size_t pos = 12;
  // Chunks: "fmt " before "data"; anything else (LIST, fact, ...) is skipped.
  while (pos + 8 <= size) {
    const std::uint8_t* ch = data + pos;
    const std::uint32_t len = U32(ch + 4);
    const std::size_t body = pos + 8;
    // The loop condition keeps body within size, so the subtraction cannot wrap, whereas body +
    // len could where size_t is 32 bits.
    if (len > size - body) return Error{"chunk '" + std::string(reinterpret_cast<const char*>(ch), 4) + "' runs past the end of the file"};
    if (std::memcmp(ch, "fmt ", 4) == 0) {
      // The reads below reach byte 15 of the chunk body; a longer, extended format chunk passes
      // too.
      if (len < 16) return Error{"format chunk is too short"};
      const std::uint16_t format = U16(data + body);
      const std::uint16_t channels = U16(data + body + 2);
      const std::uint32_t rate = U32(data + body + 4);
      const std::uint16_t bits = U16(data + body + 14);
      // 0xFFFE (extensible) is accepted when it carries plain 16-bit PCM.
      if (format != 1 && format != 0xFFFE)
        return Error{"encoding " + std::to_string(format) + " is not PCM (write 16-bit PCM)"};
      if (bits != 16) return Error{std::to_string(bits) + "-bit samples; only 16-bit PCM is read"};
      if (channels != 1 && channels != 2) return Error{std::to_string(channels) + " channels; only mono or stereo"};
      if (rate < 1000 || rate > 192000) return Error{"implausible sample rate " + std::to_string(rate)};
      out.channels = channels;
      out.sampleRate = static_cast<int>(rate);
      haveFormat = true;
    } else if (std::memcmp(ch, "data", 4) == 0) {
      if (!haveFormat) return Error{"data chunk before the format chunk"};
      const std::size_t frameBytes = 2u * static_cast<std::size_t>(out.channels);
      // Dividing first drops an incomplete last frame: 10 bytes of stereo are 10 / 4 = 2 frames,
      // so 4 samples, and the last 2 bytes are left out.
      const std::size_t n = len / frameBytes * static_cast<std::size_t>(out.channels);
      out.samples.resize(n);
      for (std::size_t i = 0; i < n; ++i) out.samples[i] = static_cast<std::int16_t>(U16(data + body + 2 * i));
      return out;
    }
    pos = body + len + (len & 1);  // chunks are padded to even sizes
  }
  return Error{haveFormat ? "no data chunk" : "no format chunk"};
}

// Bytes of neither format end up in ParseWav and get its "not a RIFF/WAVE file" error.
Result<PcmData> ParseSound(const std::uint8_t* data, std::size_t size) {
  return LooksLikeOgg(data, size) ? ParseOggVorbis(data, size) : ParseWav(data, size);
}

Result<PcmData> ReadSoundFile(const std::string& path) {
  auto bytes = ReadRegularFile(path, kMaxSoundFileBytes);
  // This error already starts with the path, unlike a parser's, which gets it below.
  if (!bytes) return Error{bytes.error()};
  // Every format the game reads is told here by its first bytes.
  auto r = ParseSound(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
  if (!r) return Error{path + ": " + r.error()};
  return r;
}

Result<PcmData> ReadWavFile(const std::string& path) { return ReadSoundFile(path); }

Status WriteWavFile(const std::string& path, const PcmData& pcm) {
  if (pcm.channels != 1 && pcm.channels != 2) return Error{path + ": only mono or stereo can be written"};
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(pcm.samples.size() * 2);
  std::vector<std::uint8_t> b;
  b.reserve(44 + dataBytes);
  for (char c : std::string("RIFF")) b.push_back(static_cast<std::uint8_t>(c));
  // The RIFF length leaves out its own 8-byte chunk header, hence 44 - 8 = 36: 100 samples are 200
  // data bytes, and the field holds 236.
  Put32(b, 36 + dataBytes);
  for (char c : std::string("WAVEfmt ")) b.push_back(static_cast<std::uint8_t>(c));
  Put32(b, 16);
  Put16(b, 1);
  Put16(b, static_cast<std::uint16_t>(pcm.channels));
  Put32(b, static_cast<std::uint32_t>(pcm.sampleRate));
  // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
  Put32(b, static_cast<std::uint32_t>(pcm.sampleRate * pcm.channels * 2));
  Put16(b, static_cast<std::uint16_t>(pcm.channels * 2));
  Put16(b, 16);
  for (char c : std::string("data")) b.push_back(static_cast<std::uint8_t>(c));
  Put32(b, dataBytes);
  for (std::int16_t s : pcm.samples) Put16(b, static_cast<std::uint16_t>(s));
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return Error{path + ": cannot be written"};
  bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
  // fclose stands first so that it runs even after a short fwrite; it also flushes, so a full disk
  // may show up only here.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) return Error{path + ": write failed"};
  return {};
}

}  // namespace ky
