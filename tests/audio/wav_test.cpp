/*
 * Checks the WAV reader from both sides: sound that must come through intact, and input that must
 * be refused with a message naming the cause. Good samples go out through the writer and back in
 * from a temporary folder. Bad ones are mostly files from that same writer, patched in memory and
 * handed straight to the parser.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "platform/audio/audio_module.h"
#include "platform/audio/wav.h"
#include "testutil/temp_dir.h"

namespace ky::test {
namespace {

TEST(Wav, ReadsAGeneratedFile) {
  auto pcm = ReadSoundFile(DefaultSoundDir() + "/ui_click.ogg");
  ASSERT_TRUE(pcm.ok()) << pcm.error();
  EXPECT_EQ(pcm->sampleRate, 22050);
  EXPECT_EQ(pcm->channels, 1);
  // At 22050 Hz that is 1764 frames, give or take 22.
  EXPECT_NEAR(pcm->seconds(), 0.08, 1e-3);
}

TEST(Wav, WritesAndReadsBackStereo) {
  TempDir dir;
  PcmData out;
  out.sampleRate = 44100;
  out.channels = 2;
  out.samples = {0, 1, -1, 32767, -32768, 1234, -4321, 7};  // odd values catch byte-order slips
  const std::string path = (dir.path() / "s.wav").string();
  ASSERT_TRUE(WriteWavFile(path, out).ok());
  auto in = ReadWavFile(path);
  ASSERT_TRUE(in.ok()) << in.error();
  EXPECT_EQ(in->sampleRate, 44100);
  EXPECT_EQ(in->channels, 2);
  EXPECT_EQ(in->samples, out.samples);
  // A frame holds one sample per channel, so 8 samples in stereo make 4.
  EXPECT_EQ(in->frames(), 4u);
}

// A canonical 16-bit header with the fields under test replaced.
std::vector<std::uint8_t> Header(std::uint16_t format, std::uint16_t channels, std::uint16_t bits, std::uint32_t dataLen,
                                 std::size_t actualData) {
  // actualData counts bytes, two to a sample: 8 gives four silent samples.
  PcmData p{22050, 1, std::vector<std::int16_t>(actualData / 2)};
  TempDir dir;
  const std::string path = (dir.path() / "h.wav").string();
  EXPECT_TRUE(WriteWavFile(path, p).ok());
  std::ifstream f(path, std::ios::binary);
  std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(f)), {});
  auto put16 = [&](std::size_t at, std::uint16_t v) { b[at] = v & 0xff, b[at + 1] = v >> 8; };
  put16(20, format);
  put16(22, channels);
  put16(34, bits);
  // Low byte first, as RIFF stores numbers: 4000 becomes A0 0F 00 00. Only the stated length
  // changes, the data behind it stays actualData bytes.
  for (int i = 0; i < 4; ++i) b[40 + i] = static_cast<std::uint8_t>(dataLen >> (8 * i));
  return b;
}

TEST(Wav, RefusesWhatItCannotRead) {
  // Format 3 comes with 32 bits, yet the error must name the format.
  struct Case {
    std::vector<std::uint8_t> bytes;
    const char* error;
  } cases[] = {
      {{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a RIFF/WAVE"},
      {Header(3, 1, 32, 8, 8), "not PCM"},
      {Header(1, 1, 8, 8, 8), "8-bit"},
      {Header(1, 6, 16, 8, 8), "6 channels"},
      {Header(1, 1, 16, 4000, 8), "runs past the end"},
  };
  for (auto& c : cases) {
    auto r = ParseWav(c.bytes.data(), c.bytes.size());
    ASSERT_FALSE(r.ok()) << c.error;
    EXPECT_NE(r.error().find(c.error), std::string::npos) << r.error();
  }
  auto missing = ReadWavFile("/nonexistent/x.wav");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("/nonexistent/x.wav"), std::string::npos);
}

}  // namespace
}  // namespace ky::test
