// Checks the generated sound set: every listed clip is there, none clips,
// and none clicks at its ends (one-shots start and end in silence; loops
// join without a step bigger than the clip's own).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/audio/audio_module.h"
#include "platform/audio/wav.h"
#include "soundgen/sound_list.h"
#include "soundgen/sounds.h"

namespace ky::test {
namespace {

using soundgen::kSounds;
using soundgen::SoundSpec;

class GeneratedSound : public ::testing::TestWithParam<SoundSpec> {};

TEST_P(GeneratedSound, IsThereAtSensibleLevelsWithoutClicks) {
  const SoundSpec& desc = GetParam();
  auto pcm = ReadWavFile(DefaultSoundDir() + "/" + desc.name + ".wav");
  ASSERT_TRUE(pcm.ok()) << pcm.error();
  const auto& s = pcm->samples;
  ASSERT_EQ(pcm->channels, 1);
  ASSERT_TRUE(pcm->sampleRate == 22050 || pcm->sampleRate == 44100);
  ASSERT_GT(s.size(), 100u);
  int peak = 0, maxStep = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    if (i) maxStep = std::max(maxStep, std::abs(s[i] - s[i - 1]));
  }
  const double peakDb = 20 * std::log10(peak / 32767.0);
  EXPECT_LE(peakDb, -1.0) << "too hot";
  EXPECT_GE(peakDb, -12.0) << "too quiet: not normalised";
  if (desc.loop) {
    // The wrap from the last sample to the first is no bigger a step than
    // the sound takes anyway.
    EXPECT_LE(std::abs(s.front() - s.back()), maxStep) << "loop seam clicks";
    EXPECT_GE(pcm->seconds(), 1.0);
  } else {
    const int nearZero = 33;  // -60 dBFS
    EXPECT_LE(std::abs(s.front()), nearZero) << "starts with a click";
    EXPECT_LE(std::abs(s.back()), nearZero) << "ends with a click";
  }
}

INSTANTIATE_TEST_SUITE_P(All, GeneratedSound, ::testing::ValuesIn(kSounds),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(SoundGen, MusicLoopsLastLongEnough) {
  for (const char* name : {"chase_music", "ambient_music", "title_music"}) {
    auto pcm = ReadWavFile(DefaultSoundDir() + "/" + name + ".wav");
    ASSERT_TRUE(pcm.ok()) << pcm.error();
    EXPECT_GE(pcm->seconds(), 8.0) << name;
    EXPECT_LE(pcm->seconds(), 16.5) << name;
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
  // Rendering again gives the samples on disk.
  for (const auto& desc : {kSounds[0], kSounds[20]}) {
    auto buf = soundgen::Synthesize(desc);
    ASSERT_TRUE(buf.ok());
    auto pcm = ReadWavFile(DefaultSoundDir() + "/" + desc.name + ".wav");
    ASSERT_TRUE(pcm.ok());
    ASSERT_EQ(buf.value().size(), pcm->samples.size());
    for (std::size_t i = 0; i < pcm->samples.size(); i += 97)
      ASSERT_EQ(std::lround(std::clamp(buf.value()[i], -1.f, 1.f) * 32767), pcm->samples[i]) << desc.name << " at " << i;
  }
}

}  // namespace
}  // namespace ky::test
