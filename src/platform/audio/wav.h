// RIFF/WAVE files of 16-bit PCM, mono or stereo: what the sound generator
// writes and the "sound" asset kind reads. Other encodings are refused with
// a message that says what the file holds.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/result.h"

namespace ky {

struct PcmData {
  int sampleRate = 0;
  int channels = 0;                    // 1 or 2
  std::vector<std::int16_t> samples;   // interleaved

  std::size_t frames() const { return channels ? samples.size() / static_cast<std::size_t>(channels) : 0; }
  double seconds() const { return sampleRate ? static_cast<double>(frames()) / sampleRate : 0; }
};

// Parses a WAV image held in memory.
Result<PcmData> ParseWav(const std::uint8_t* data, std::size_t size);
// Parses either kind of sound file the game reads, WAV or Ogg Vorbis
// (vorbis.h), told apart by their first bytes.
Result<PcmData> ParseSound(const std::uint8_t* data, std::size_t size);
// Reads and parses a WAV file; errors name the file. Never throws: a
// folder, a pipe, a read error or damage is an error like any other.
Result<PcmData> ReadWavFile(const std::string& path);
// The one way the game reads a sound file, whatever its format (told by its
// first bytes): the file is opened without blocking, refused unless it is a
// regular file, and parsed; errors name the file.
Result<PcmData> ReadSoundFile(const std::string& path);
// The file name endings the sound folders are searched for, in order: the
// generator writes Ogg Vorbis; a WAV of the same name (a hand-made sound) is
// read where no Ogg is.
inline constexpr const char* kSoundFileEndings[] = {".ogg", ".wav"};
// Writes 16-bit PCM as a canonical 44-byte-header WAV file.
Status WriteWavFile(const std::string& path, const PcmData& pcm);

}  // namespace ky
