// The Ogg Vorbis round trip on small fixtures: what the generator's encoder
// writes, the game's decoder gives back with the same frames, channels and
// rate, its events at the same frames, and a loop's join intact; a damaged
// stream is refused with a message, not half read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/audio/vorbis.h"
#include "platform/audio/wav.h"
#include "soundgen/vorbis_encode.h"

namespace ky::test {
namespace {

constexpr double kTwoPi = 6.283185307179586;

PcmData Fixture(int rate, int channels, std::size_t frames) {
  PcmData p;
  p.sampleRate = rate;
  p.channels = channels;
  p.samples.resize(frames * static_cast<std::size_t>(channels));
  return p;
}

PcmData RoundTrip(const PcmData& in, float quality = 0.3f) {
  auto ogg = soundgen::EncodeOggVorbis(in, quality, 1);
  EXPECT_TRUE(ogg.ok()) << ogg.error();
  auto out = ParseSound(ogg->data(), ogg->size());
  EXPECT_TRUE(out.ok()) << out.error();
  return out.ok() ? out.value() : PcmData{};
}

// The frame where a channel first rises above half of full scale.
long Onset(const PcmData& p, int channel) {
  for (std::size_t f = 0; f < p.frames(); ++f)
    if (std::abs(p.samples[f * static_cast<std::size_t>(p.channels) + static_cast<std::size_t>(channel)]) > 16000)
      return static_cast<long>(f);
  return -1;
}

TEST(Vorbis, KeepsFramesChannelsAndWhereThingsHappen) {
  struct Case {
    int rate, channels;
    std::size_t frames;
  };
  // Odd lengths: nothing is rounded to the codec's blocks.
  for (const Case c : {Case{22050, 1, 12345}, Case{44100, 2, 44101}, Case{48000, 2, 777}}) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels");
    PcmData in = Fixture(c.rate, c.channels, c.frames);
    // A decaying tone from a different frame in each channel, as a step or
    // a door would start.
    for (int ch = 0; ch < c.channels; ++ch) {
      const std::size_t at = c.frames / 3 + static_cast<std::size_t>(ch) * 101;
      for (std::size_t f = at; f < c.frames; ++f) {
        const double t = static_cast<double>(f - at) / c.rate;
        in.samples[f * static_cast<std::size_t>(c.channels) + static_cast<std::size_t>(ch)] =
            static_cast<std::int16_t>(26000 * std::exp(-t * 40) * std::cos(kTwoPi * 440 * t));
      }
    }
    const PcmData out = RoundTrip(in);
    ASSERT_EQ(out.sampleRate, c.rate);
    ASSERT_EQ(out.channels, c.channels);
    ASSERT_EQ(out.frames(), c.frames);
    for (int ch = 0; ch < c.channels; ++ch) EXPECT_NEAR(Onset(out, ch), Onset(in, ch), 1) << "channel " << ch;
    // Within the codec's error: the residue 25 dB under the signal.
    double sig = 0, err = 0;
    for (std::size_t i = 0; i < in.samples.size(); ++i) {
      sig += static_cast<double>(in.samples[i]) * in.samples[i];
      const double d = static_cast<double>(out.samples[i]) - in.samples[i];
      err += d * d;
    }
    EXPECT_GT(10 * std::log10(sig / std::max(err, 1.0)), 25.0);
  }
}

TEST(Vorbis, ALoopStillJoins) {
  // Whole periods of a chord, as the generator's loops are made: the last
  // frame leads into the first.
  const std::size_t frames = 22050;
  PcmData in = Fixture(22050, 1, frames);
  for (std::size_t f = 0; f < frames; ++f) {
    const double t = static_cast<double>(f) / 22050;
    in.samples[f] = static_cast<std::int16_t>(9000 * (std::sin(kTwoPi * 110 * t) + std::sin(kTwoPi * 165 * t)));
  }
  const PcmData out = RoundTrip(in);
  ASSERT_EQ(out.frames(), frames);
  int maxStep = 0;
  for (std::size_t f = 1; f < frames; ++f) maxStep = std::max(maxStep, std::abs(out.samples[f] - out.samples[f - 1]));
  EXPECT_LE(std::abs(out.samples.front() - out.samples.back()), maxStep);
  EXPECT_NEAR(out.samples.front(), in.samples.front(), 400);
  EXPECT_NEAR(out.samples.back(), in.samples.back(), 400);
}

TEST(Vorbis, ADamagedStreamIsRefused) {
  PcmData in = Fixture(22050, 1, 8000);
  for (std::size_t f = 0; f < 8000; ++f) in.samples[f] = static_cast<std::int16_t>(8000 * std::sin(0.05 * f));
  auto ogg = soundgen::EncodeOggVorbis(in, 0.3f, 1);
  ASSERT_TRUE(ogg.ok());
  std::vector<std::uint8_t> cut(ogg->begin(), ogg->begin() + 60);  // the identification header, half of it
  EXPECT_FALSE(ParseSound(cut.data(), cut.size()).ok());
  std::vector<std::uint8_t> junk = {'O', 'g', 'g', 'S', 0, 1, 2, 3};
  EXPECT_FALSE(ParseSound(junk.data(), junk.size()).ok());
}

}  // namespace
}  // namespace ky::test
