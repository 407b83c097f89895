// kurayami_soundgen OUTDIR: synthesizes every clip of sound_list.h into
// OUTDIR/<name>.wav (22.05 kHz, 16-bit, mono) and lists them, one name a
// line with its length, in OUTDIR/sounds.txt. Deterministic: the same build
// writes the same bytes.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/audio/wav.h"
#include "soundgen/sounds.h"

// Renders the clips in table order and stops at the first failure, so files written before it stay
// in OUTDIR. Returns 0 on success, 1 when a directory, clip or file fails, and 2 for a wrong
// argument count.
int main(int argc, char** argv) {
  using namespace ky::soundgen;
  if (argc != 2) {
    std::fprintf(stderr, "usage: kurayami_soundgen OUTDIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  std::error_code ec;
  // A directory that already exists is no error here; passing ec reports a failure through it
  // instead of an exception.
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "kurayami_soundgen: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  std::string index;
  double total = 0;
  for (const SoundSpec& desc : kSounds) {
    auto buf = Synthesize(desc);
    if (!buf) {
      std::fprintf(stderr, "kurayami_soundgen: %s\n", buf.error().c_str());
      return 1;
    }
    ky::PcmData pcm;
    pcm.sampleRate = kRate;
    pcm.channels = 1;
    pcm.samples.reserve(buf.value().size());
    for (float x : buf.value()) {
      // Clamping first keeps the scaled value within -32767..32767, which fits 16 bits; 0.5 gives
      // 16383.5, which lround takes to 16384.
      float c = x < -1 ? -1 : x > 1 ? 1 : x;
      pcm.samples.push_back(static_cast<std::int16_t>(std::lround(c * 32767)));
    }
    ky::Status st = ky::WriteWavFile(dir + "/" + desc.name + ".wav", pcm);
    if (!st) {
      std::fprintf(stderr, "kurayami_soundgen: %s\n", st.error().c_str());
      return 1;
    }
    char line[160];
    std::snprintf(line, sizeof line, "%s %.3f%s\n", desc.name, pcm.seconds(), desc.loop ? " loop" : "");
    index += line;
    total += pcm.seconds();
  }
  // Written last, so a run that fails on a clip leaves sounds.txt as it was. fclose is checked
  // too, because buffered text may reach the disk only there.
  std::FILE* f = std::fopen((dir + "/sounds.txt").c_str(), "w");
  if (!f || std::fputs(index.c_str(), f) < 0 || std::fclose(f) != 0) {
    std::fprintf(stderr, "kurayami_soundgen: cannot write %s/sounds.txt\n", dir.c_str());
    return 1;
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("kurayami_soundgen: %zu sounds, %.1f s of audio, in %.0f ms\n", std::size(kSounds), total, ms);
  return 0;
}
