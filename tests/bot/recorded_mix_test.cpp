// The mix as a player hears it, from recordings of one bot run: the run is
// recorded twice, once whole and once with only the distant noises, and
// each noise is weighed against the rest of the mix at that moment. The
// building must be heard to hold something else at least once a minute.
// (bench/audio/mix_levels.py gives the whole table of levels.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bot/player_bot.h"
#include "platform/audio/wav.h"
#include "testutil/temp_dir.h"

namespace ky::test {
namespace {

struct Cue {
  double at;
  std::string clip;
};

std::vector<Cue> ReadCues(const std::string& path) {
  std::vector<Cue> cues;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream f(line);
    Cue c;
    if (f >> c.at >> c.clip) cues.push_back(c);
  }
  return cues;
}

// RMS in dBFS of both channels from frame a for n frames; with `minus`,
// of the difference (what the rest of the mix is without that sound).
double Rms(const PcmData& pcm, std::size_t a, std::size_t n, const PcmData* minus = nullptr) {
  double sum = 0;
  const std::size_t end = std::min((a + n) * 2, pcm.samples.size());
  for (std::size_t i = a * 2; i < end; ++i) {
    double v = pcm.samples[i] - (minus && i < minus->samples.size() ? minus->samples[i] : 0);
    sum += v * v;
  }
  const double rms = std::sqrt(sum / std::max<double>(1, static_cast<double>(end - std::min(end, a * 2)))) / 32768;
  return 20 * std::log10(std::max(rms, 1e-10));
}

TEST(RecordedMix, ADistantNoiseIsHeardAtLeastOnceAMinute) {
  TempDir dir;
  RunSetup setup;
  setup.seed = 3;
  setup.maxSeconds = 600;
  setup.recordAudio = (dir.path() / "all.wav").string();
  const RunReport whole = PlayRun(setup);
  setup.recordAudio = (dir.path() / "distant.wav").string();
  setup.recordOnly = {"distant_"};
  PlayRun(setup);
  ASSERT_TRUE(whole.finished) << whole.where << "; " << whole.waitingFor;

  auto all = ReadWavFile((dir.path() / "all.wav").string());
  auto distant = ReadWavFile((dir.path() / "distant.wav").string());
  ASSERT_TRUE(all.ok()) << all.error();
  ASSERT_TRUE(distant.ok()) << distant.error();
  const std::vector<Cue> cues = ReadCues((dir.path() / "all.wav.cues").string());
  std::vector<double> noises, again;
  for (const Cue& c : cues)
    if (c.clip.rfind("distant_", 0) == 0) noises.push_back(c.at);
  for (const Cue& c : ReadCues((dir.path() / "distant.wav.cues").string()))
    if (c.clip.rfind("distant_", 0) == 0) again.push_back(c.at);
  ASSERT_EQ(noises, again) << "the two recordings are of one run";

  // Play: from the first step to the ending's music.
  double from = 0, to = all->seconds();
  for (const Cue& c : cues)
    if (c.clip.rfind("footstep_", 0) == 0) {
      from = c.at;
      break;
    }
  for (const Cue& c : cues)
    if (c.clip == "ending_music") to = c.at;
  ASSERT_GT(to - from, 75) << "a run longer than the minute it is held to";

  // Heard: over its loudest half second of its first three, above -50 dBFS
  // and no more than 6 dB under everything else then.
  const auto rate = static_cast<std::size_t>(all->sampleRate);
  std::vector<double> heard{from};
  std::string table;
  for (double at : noises) {
    double own = -200, rest = 0;
    for (double t = at; t < at + 2.5; t += 0.25) {
      const auto a = static_cast<std::size_t>(t * static_cast<double>(rate));
      if (const double o = Rms(*distant, a, rate / 2); o > own) {
        own = o;
        rest = Rms(*all, a, rate / 2, &*distant);
      }
    }
    const bool ok = own > -50 && own > rest - 6;
    table += std::to_string(at) + " s: " + std::to_string(own) + " against " + std::to_string(rest) + " dBFS" +
             (ok ? "\n" : " (not heard)\n");
    if (ok && at >= from && at <= to) heard.push_back(at);
  }
  heard.push_back(to);
  double longest = 0;
  for (std::size_t i = 1; i < heard.size(); ++i) longest = std::max(longest, heard[i] - heard[i - 1]);
  EXPECT_LE(longest, 60.0) << table;
}

}  // namespace
}  // namespace ky::test
