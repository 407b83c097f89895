// kurayami_soundgen OUTDIR: synthesizes every clip of sound_list.h into
// OUTDIR/<name>.ogg (Ogg Vorbis of 16-bit PCM) and lists them, one name a
// line with its length, in OUTDIR/sounds.txt. Deterministic: the same build
// writes the same bytes. Sound files the list does not name (left by an
// older build) are removed, so only what the game reads is packed.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/audio/wav.h"
#include "soundgen/sounds.h"
#include "soundgen/vorbis_encode.h"

int main(int argc, char** argv) {
  using namespace ky::soundgen;
  if (argc != 2) {
    std::fprintf(stderr, "usage: kurayami_soundgen OUTDIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "kurayami_soundgen: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return 1;
  }
  // Sounds an older build made and the list no longer has would be packed
  // with the rest: they go.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const auto ext = entry.path().extension();
    if (ext != ".ogg" && ext != ".wav") continue;
    const std::string stem = entry.path().stem().string();
    if (std::none_of(std::begin(kSounds), std::end(kSounds), [&](const SoundSpec& d) { return stem == d.name; }))
      std::filesystem::remove(entry.path(), ec);
  }
  const auto start = std::chrono::steady_clock::now();
  std::string index;
  double total = 0;
  std::size_t bytes = 0;
  for (const SoundSpec& desc : kSounds) {
    auto buf = Synthesize(desc);
    if (!buf) {
      std::fprintf(stderr, "kurayami_soundgen: %s\n", buf.error().c_str());
      return 1;
    }
    const ky::PcmData pcm = ToPcm(buf.value(), desc.rate);
    auto ogg = EncodeOggVorbis(pcm, Quality(desc), Serial(desc.name));
    if (!ogg) {
      std::fprintf(stderr, "kurayami_soundgen: %s: %s\n", desc.name, ogg.error().c_str());
      return 1;
    }
    const std::string path = dir + "/" + desc.name + ".ogg";
    std::FILE* of = std::fopen(path.c_str(), "wb");
    bool ok = of && std::fwrite(ogg.value().data(), 1, ogg.value().size(), of) == ogg.value().size();
    ok = of && std::fclose(of) == 0 && ok;
    if (!ok) {
      std::fprintf(stderr, "kurayami_soundgen: cannot write %s\n", path.c_str());
      return 1;
    }
    std::filesystem::remove(dir + "/" + desc.name + ".wav", ec);
    bytes += ogg.value().size();
    char line[160];
    std::snprintf(line, sizeof line, "%s %.3f%s\n", desc.name, pcm.seconds(), desc.loop ? " loop" : "");
    index += line;
    total += pcm.seconds();
  }
  std::FILE* f = std::fopen((dir + "/sounds.txt").c_str(), "w");
  if (!f || std::fputs(index.c_str(), f) < 0 || std::fclose(f) != 0) {
    std::fprintf(stderr, "kurayami_soundgen: cannot write %s/sounds.txt\n", dir.c_str());
    return 1;
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("kurayami_soundgen: %zu sounds, %.1f s of audio, %.2f MB of Ogg Vorbis, in %.0f ms\n", std::size(kSounds),
              total, static_cast<double>(bytes) / 1e6, ms);
  return 0;
}
