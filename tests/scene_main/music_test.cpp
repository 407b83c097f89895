// The music: the shipped pieces rendered as the game strings them together,
// checked for repeats by the correlation of their loudness envelopes; and
// the game scene's music following the creature, read from the null
// backend's log of the music layers' levels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "game/creature/facility_sound.h"
#include "main_scene_fixture.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/music_layer.h"
#include "platform/audio/music_mixer.h"
#include "platform/audio/null_audio_backend.h"

namespace ky::test {
namespace {

// Loudness every 100 ms, in dB.
std::vector<double> Envelope(const std::vector<std::int16_t>& stereo) {
  const std::size_t w = MusicMixer::kRate / 10 * 2;
  std::vector<double> env;
  for (std::size_t at = 0; at + w <= stereo.size(); at += w) {
    double e = 0;
    for (std::size_t i = at; i < at + w; ++i) e += static_cast<double>(stereo[i]) * stereo[i];
    env.push_back(10 * std::log10(e / static_cast<double>(w) / (32768.0 * 32768.0) + 1e-9));
  }
  return env;
}

// The most alike two 30 s stretches at least 30 s apart are: the largest
// correlation of their envelopes (1: the same again).
double WorstRepeat(const std::vector<double>& env) {
  const std::size_t n = 300, step = 10;
  double worst = -1;
  for (std::size_t i = 0; i + n <= env.size(); i += step) {
    double ma = 0, va = 0;
    for (std::size_t k = 0; k < n; ++k) ma += env[i + k];
    ma /= n;
    for (std::size_t k = 0; k < n; ++k) va += (env[i + k] - ma) * (env[i + k] - ma);
    for (std::size_t j = i + n; j + n <= env.size(); j += step) {
      double mb = 0, vb = 0, c = 0;
      for (std::size_t k = 0; k < n; ++k) mb += env[j + k];
      mb /= n;
      for (std::size_t k = 0; k < n; ++k) {
        vb += (env[j + k] - mb) * (env[j + k] - mb);
        c += (env[i + k] - ma) * (env[j + k] - mb);
      }
      worst = std::max(worst, c / std::sqrt(va * vb + 1e-12));
    }
  }
  return worst;
}

// A MusicLayer as the scene sets it.
struct LayerSpec {
  std::vector<const AudioClip*> phrases;
  float tail, minGap, maxGap, grid, gain;
};

// Minutes of a piece as the mixer plays it, at full level.
std::vector<std::int16_t> Render(const std::vector<LayerSpec>& layers, float minutes) {
  MusicMixer mixer;
  std::uint64_t seed = 1;
  for (const LayerSpec& l : layers) {
    const int id = l.maxGap > 0 ? mixer.AddGrainLayer("", l.phrases, seed++, 1, l.minGap, l.maxGap, l.grid)
                                : mixer.AddLayer("", l.phrases, seed++, 1, l.tail);
    EXPECT_GE(id, 0) << "a layer of " << l.phrases.size() << " phrases";
    mixer.SetTarget(id, l.gain);
  }
  std::vector<std::int16_t> out(static_cast<std::size_t>(minutes * 60 * MusicMixer::kRate) * 2);
  for (std::size_t at = 0; at < out.size(); at += MusicMixer::kMaxFrames * 2)
    mixer.Render(out.data() + at, static_cast<int>(std::min<std::size_t>(MusicMixer::kMaxFrames, (out.size() - at) / 2)));
  return out;
}

class MusicTest : public MainSceneTest {
 protected:
  std::vector<LayerSpec> Layers(const std::string& path) {
    std::vector<LayerSpec> out;
    for (const auto& c : Find(path)->components())
      if (auto* l = dynamic_cast<MusicLayer*>(c.get()))
        out.push_back({{l->phrases.begin(), l->phrases.end()}, l->tail, l->minGap, l->maxGap, l->grid, l->gain});
    EXPECT_FALSE(out.empty()) << path;
    return out;
  }
  NullAudioBackend& audio() const { return *engine.Service<AudioDevice>()->nullBackend(); }
};

TEST_F(MusicTest, NoThirtySecondsRepeatWithinTenMinutes) {
  std::map<std::string, std::vector<LayerSpec>> pieces = {{"Music/Ambient", Layers("Music/Ambient")},
                                                           {"Music/Chase", Layers("Music/Chase")}};
  ASSERT_TRUE(engine.LoadScene("TitleScene").ok());
  pieces["Music/Title"] = Layers("Music/Title");
  for (const auto& [path, layers] : pieces) {
    const double worst = WorstRepeat(Envelope(Render(layers, 10)));
    std::printf("%s: the most alike two 30 s stretches, %.3f\n", path.c_str(), worst);
    // A stretch played again scores above 0.98 (below); a steady pulse
    // alone, whatever it plays over, keeps a chase near 0.93.
    EXPECT_LT(worst, 0.95) << path << " comes round again";
  }
  // The measure itself: a piece of one phrase over and over is a repeat.
  std::vector<LayerSpec> one = {pieces["Music/Title"].front()};
  one.front().phrases.resize(1);
  EXPECT_GT(WorstRepeat(Envelope(Render(one, 2))), 0.98);
}

TEST_F(MusicTest, FollowsTheCreatureWithCrossfadesOfASecondOrMore) {
  StartPlay();
  MusicDirector& director = Get<MusicDirector>("MusicDirector");
  // Far: the creature at the other end of the facility.
  PutPlayer(Waypoint(0));
  creature->pause = true;
  PutCreature(Waypoint(6));
  Seconds(4);
  EXPECT_EQ(director.mood, MusicDirector::Mood::Far);
  // Near and unseen: behind the player.
  PutPlayer(Vec3(0, 0, 3));
  player->transform().SetRotation(EulerToQuat(Vec3(0, 0, 0)));
  PutCreature(Vec3(0, 0, -1));
  Seconds(4);
  EXPECT_EQ(director.mood, MusicDirector::Mood::Near);
  // The chase (the creature held where it is, its state set as a chase
  // sets it), then lost.
  creature->motion = CreatureMotion::Run;
  Find("Music/Chase")->SetActive(true);
  creature->chaseBGM->volume = 0.5f;
  Seconds(3);
  EXPECT_EQ(director.mood, MusicDirector::Mood::Chase);
  creature->motion = CreatureMotion::Lost;
  creature->chaseBGM->volume = 0;
  PutCreature(Waypoint(6));  // searching, away
  Seconds(4);
  EXPECT_EQ(director.mood, MusicDirector::Mood::Calm);
  Seconds(director.calmTime);
  EXPECT_EQ(director.mood, MusicDirector::Mood::Far);

  // Every layer's level over the run, from the log: no move from silence to
  // its level, or back, quicker than a second.
  std::map<std::string, std::vector<std::pair<double, float>>> levels;
  for (const auto& e : audio().log())
    if (e.kind == AudioLogEntry::Kind::Level) levels[e.clip].push_back({e.time, e.volume});
  for (const char* layer : {"Music/Near", "Music/Chase", "Music/Calm"}) {
    SCOPED_TRACE(layer);
    const auto& l = levels[layer];
    ASSERT_GE(l.size(), 2u) << "never moved";
    float top = 0;
    for (const auto& [t, g] : l) top = std::max(top, g);
    // The steepest rise or fall over 0.5 s, as a share of the layer's level.
    double steepest = 0;
    for (std::size_t i = 0; i < l.size(); ++i)
      for (std::size_t j = i + 1; j < l.size() && l[j].first - l[i].first <= 0.5; ++j)
        steepest = std::max(steepest, std::abs(static_cast<double>(l[j].second - l[i].second)));
    EXPECT_LE(steepest, 0.5 * top + 0.02) << "a fade faster than a second";
  }
}

}  // namespace
}  // namespace ky::test
