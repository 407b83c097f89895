// Checks the generated sound set: every listed clip is there, none clips,
// and none clicks at its ends (one-shots start and end in silence; loops
// join without a step bigger than the clip's own).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/audio/audio_module.h"
#include "platform/audio/wav.h"
#include "soundgen/sound_list.h"
#include "soundgen/sounds.h"
#include "soundgen/vorbis_encode.h"

namespace ky::test {
namespace {

// How far a decoded clip may stray from its source, measured on 20 ms
// windows where the source is above -40 dBFS.
constexpr double kEnvelopeToleranceDb = 3.0;

struct RoundTrip {
  int bestLag = 0;               // where the waveforms line up best, within ±32 frames
  double worstEnvelopeDb = 0;    // the largest level difference of a window
};

RoundTrip Compare(const PcmData& a, const PcmData& b) {
  RoundTrip r;
  const std::size_t n = std::min(a.samples.size(), b.samples.size());
  double best = -1e300;
  for (int lag = -32; lag <= 32; ++lag) {
    double c = 0;
    for (std::size_t i = 32; i + 32 < n; ++i)
      c += static_cast<double>(a.samples[i]) * b.samples[static_cast<std::size_t>(static_cast<long>(i) + lag)];
    if (c > best) best = c, r.bestLag = lag;
  }
  const std::size_t w = static_cast<std::size_t>(a.sampleRate / 50);
  for (std::size_t at = 0; at + w <= n; at += w) {
    double ea = 0, eb = 0;
    for (std::size_t i = at; i < at + w; ++i) {
      ea += static_cast<double>(a.samples[i]) * a.samples[i];
      eb += static_cast<double>(b.samples[i]) * b.samples[i];
    }
    const double ra = std::sqrt(ea / w), rb = std::sqrt(eb / w);
    if (20 * std::log10(ra / 32767) < -40) continue;
    r.worstEnvelopeDb = std::max(r.worstEnvelopeDb, std::abs(20 * std::log10(std::max(rb, 1e-9) / ra)));
  }
  return r;
}

using soundgen::kSounds;
using soundgen::SoundSpec;

class GeneratedSound : public ::testing::TestWithParam<SoundSpec> {};

struct Shape {
  int peak = 0, maxStep = 0;
};
Shape Measure(const std::vector<std::int16_t>& s) {
  Shape m;
  for (std::size_t i = 0; i < s.size(); ++i) {
    m.peak = std::max(m.peak, std::abs(static_cast<int>(s[i])));
    if (i) m.maxStep = std::max(m.maxStep, std::abs(s[i] - s[i - 1]));
  }
  return m;
}
double Db(double x) { return 20 * std::log10(std::max(x, 1e-9) / 32767.0); }

// The checks a clip passes, on what the generator made and again on the
// Ogg Vorbis the game reads. `endsDb` is how near silence a one-shot must
// start and end: the codec's noise spreads a little ahead of an attack.
void CheckClip(const SoundSpec& desc, const PcmData& pcm, double endsDb) {
  const auto& s = pcm.samples;
  ASSERT_EQ(pcm.channels, 1);
  ASSERT_TRUE(pcm.sampleRate == 22050 || pcm.sampleRate == 44100);
  ASSERT_GT(s.size(), 100u);
  const Shape m = Measure(s);
  EXPECT_LE(Db(m.peak), -0.5) << "too hot";
  EXPECT_GE(Db(m.peak), -12.0) << "too quiet: not normalised";
  if (desc.loop) {
    // The wrap from the last sample to the first is no bigger a step than
    // the sound takes anyway.
    EXPECT_LE(std::abs(s.front() - s.back()), m.maxStep) << "loop seam clicks";
    EXPECT_GE(pcm.seconds(), 1.0);
  } else {
    EXPECT_LE(Db(std::abs(s.front())), endsDb) << "starts with a click";
    EXPECT_LE(Db(std::abs(s.back())), endsDb) << "ends with a click";
  }
}

TEST_P(GeneratedSound, IsThereAtSensibleLevelsWithoutClicks) {
  const SoundSpec& desc = GetParam();
  auto made = soundgen::Synthesize(desc);
  ASSERT_TRUE(made.ok()) << made.error();
  const PcmData source = soundgen::ToPcm(made.value(), desc.rate);
  {
    SCOPED_TRACE("as made");
    CheckClip(desc, source, -60);
  }
  auto pcm = ReadSoundFile(DefaultSoundDir() + "/" + desc.name + ".ogg");
  ASSERT_TRUE(pcm.ok()) << pcm.error();
  {
    SCOPED_TRACE("as encoded");
    CheckClip(desc, pcm.value(), -32);
  }
  // The round trip: the same frames, at the same places, at the same levels.
  ASSERT_EQ(pcm->frames(), source.frames()) << "not sample-accurate";
  ASSERT_EQ(pcm->sampleRate, source.sampleRate);
  const RoundTrip rt = Compare(source, pcm.value());
  EXPECT_EQ(rt.bestLag, 0) << "the encoded clip is shifted";
  EXPECT_LE(rt.worstEnvelopeDb, kEnvelopeToleranceDb) << "a stretch is louder or quieter than made";
}

INSTANTIATE_TEST_SUITE_P(All, GeneratedSound, ::testing::ValuesIn(kSounds),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(SoundGen, TheMusicAndTheRoomsBedsAreAtTheFullRate) {
  for (const auto& desc : kSounds) {
    const std::string name = desc.name;
    if (name.rfind("music_", 0) != 0 && name.rfind("bed_", 0) != 0) continue;
    auto pcm = ReadSoundFile(DefaultSoundDir() + "/" + name + ".ogg");
    ASSERT_TRUE(pcm.ok()) << pcm.error();
    EXPECT_EQ(pcm->sampleRate, 44100) << name;
  }
}

TEST(SoundGen, TheIndexListsEveryClip) {
  std::ifstream f(DefaultSoundDir() + "/sounds.txt");
  ASSERT_TRUE(f) << "sounds.txt missing";
  std::stringstream ss;
  ss << f.rdbuf();
  const std::string index = ss.str();
  for (const auto& desc : kSounds) EXPECT_NE(index.find(std::string(desc.name) + " "), std::string::npos) << desc.name;
}

TEST(SoundGen, IsDeterministic) {
  // Rendering and encoding again gives the bytes on disk.
  for (const auto& desc : {kSounds[0], kSounds[20]}) {
    auto buf = soundgen::Synthesize(desc);
    ASSERT_TRUE(buf.ok());
    auto ogg = soundgen::EncodeOggVorbis(soundgen::ToPcm(buf.value(), desc.rate), soundgen::Quality(desc), soundgen::Serial(desc.name));
    ASSERT_TRUE(ogg.ok()) << ogg.error();
    std::ifstream f(DefaultSoundDir() + "/" + desc.name + ".ogg", std::ios::binary);
    const std::vector<char> disk((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_EQ(disk.size(), ogg->size()) << desc.name;
    EXPECT_TRUE(std::equal(disk.begin(), disk.end(), ogg->begin(),
                           [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }))
        << desc.name;
  }
}

}  // namespace
}  // namespace ky::test
