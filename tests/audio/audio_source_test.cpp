#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "audio_fixture.h"

namespace ky::test {
namespace {

using K = AudioLogEntry::Kind;

TEST_F(AudioTest, AOneShotOverlapsALoopingSource) {
  AudioClip& music = Clip("music", 4);
  AudioClip& hit = Clip("hit", 0.3f);
  AudioSource& src = Source("Speaker", &music, true);
  src.loop = true;
  src.volume = 0.8f;
  src.Stop();
  src.Play();  // after loop is set (the activation started it without)
  Frames(1);
  src.PlayOneShot(hit, 0.5f);
  Frames(1);
  ASSERT_NE(null->Find("music", "Speaker"), nullptr);
  const auto* shot = null->Find("hit", "Speaker");
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(shot->oneShot);
  EXPECT_NEAR(shot->params.gain, 0.4f, 1e-5f);  // source volume x scale

  Frames(5);  // the one-shot has run its 0.3 s; the music loops on
  EXPECT_EQ(null->Find("hit"), nullptr);
  EXPECT_EQ(Count(K::End, "hit"), 1);
  ASSERT_NE(null->Find("music"), nullptr);
  EXPECT_TRUE(src.isPlaying());
  Frames(50);  // 5 s: past the clip's length, still going
  EXPECT_NE(null->Find("music"), nullptr);
  EXPECT_EQ(Count(K::Start, "music"), 2);
  EXPECT_EQ(Count(K::End, "music"), 0);
  const AudioLogEntry& first = null->log().front();
  EXPECT_EQ(first.source, "Speaker");
  EXPECT_FALSE(first.loop);  // the activation's start, before loop was set
}

TEST_F(AudioTest, HidingTheObjectSilencesItAndShowingItAgainRestarts) {
  AudioClip& hum = Clip("hum", 10);
  AudioClip& knock = Clip("knock", 2);
  GameObject& room = scene->CreateObject("Room");
  AudioSource& awake = Source("Hum", &hum, true, &room);
  AudioSource& quiet = Source("Quiet", &hum, false, &room);
  Frames(1);
  EXPECT_TRUE(awake.isPlaying());
  EXPECT_FALSE(quiet.isPlaying());
  awake.PlayOneShot(knock);
  Frames(1);

  room.SetActive(false);  // the parent: the source's object is no longer active
  EXPECT_FALSE(awake.isPlaying());
  EXPECT_EQ(null->Find("hum"), nullptr);
  EXPECT_EQ(null->Find("knock"), nullptr);
  EXPECT_EQ(Count(K::Stop, "hum"), 1);
  EXPECT_EQ(Count(K::Stop, "knock"), 1);
  awake.Play();  // a hidden source cannot play
  awake.PlayOneShot(knock);
  Frames(3);
  EXPECT_EQ(null->Find("hum"), nullptr);

  room.SetActive(true);
  EXPECT_TRUE(awake.isPlaying());
  EXPECT_NEAR(awake.time(), 0, 1e-6f);  // from the start
  EXPECT_FALSE(quiet.isPlaying());
  EXPECT_EQ(Count(K::Start, "hum"), 2);
  Frames(2);
  EXPECT_NEAR(awake.time(), 0.2f, 1e-4f);

  awake.SetEnabled(false);  // switching the source off silences it too
  EXPECT_EQ(null->Find("hum"), nullptr);
}

TEST_F(AudioTest, VolumeChangesTakeEffectWhilePlaying) {
  AudioClip& music = Clip("chase", 10);
  AudioSource& src = Source("Chase", &music, true);
  src.loop = true;
  for (int i = 0; i < 10; ++i) {
    src.volume = 1 - 0.1f * static_cast<float>(i + 1);  // a fade over ten frames
    Frames(1, 1 / 60.f);
    ASSERT_NE(null->Find("chase"), nullptr);
    EXPECT_NEAR(null->Find("chase")->params.gain, src.volume, 1e-5f) << "frame " << i;
  }
  src.mute = true;
  Frames(1);
  EXPECT_FLOAT_EQ(null->Find("chase")->params.gain, 0);
  src.loop = false;  // it now ends at the clip's end
  Frames(101);
  EXPECT_FALSE(src.isPlaying());
}

TEST_F(AudioTest, AClipThatDoesNotLoopEndsAndPauseHoldsItsTime) {
  AudioClip& clip = Clip("sting", 1);
  AudioSource& src = Source("Sting", &clip, false);
  src.Play();
  Frames(3);
  src.Pause();
  const float held = src.time();
  Frames(5);
  EXPECT_FLOAT_EQ(src.time(), held);
  EXPECT_TRUE(src.isPlaying());
  src.UnPause();
  Frames(10);
  EXPECT_FALSE(src.isPlaying());
  EXPECT_EQ(src.time(), 0);
  EXPECT_EQ(Count(K::Pause, "sting"), 1);
  EXPECT_EQ(Count(K::End, "sting"), 1);
  src.Play();  // plays again from its start
  EXPECT_TRUE(src.isPlaying());
  src.pitch = 2;
  Frames(3);
  EXPECT_NEAR(src.time(), 0.6f, 1e-4f);
}

TEST_F(AudioTest, ThreeDSourcesFadeWithDistanceAndPanToTheirSide) {
  AudioClip& clip = Clip("steps", 10);
  GameObject& cam = scene->CreateObject("Camera");
  cam.AddComponent<AudioListener>();
  cam.transform().SetEulerAngles({0, 90, 0});  // facing +X
  AudioSource& near = Source("Near", &clip, true);
  AudioSource& far = Source("Far", &clip, true);
  AudioSource& flat = Source("Flat", &clip, true);
  near.spatialBlend = far.spatialBlend = 1;
  near.minDistance = far.minDistance = 2;
  near.maxDistance = far.maxDistance = 20;
  near.transform().SetPosition({0, 0, 4});   // 4 m to the listener's left
  far.transform().SetPosition({30, 0, 0});   // beyond the far edge
  flat.transform().SetPosition({30, 0, 0});  // 2D: distance does not matter
  Frames(1);
  const auto* n = null->Find("steps", "Near");
  ASSERT_NE(n, nullptr);
  EXPECT_NEAR(n->params.gain, DistanceAttenuation(4, 2, 20), 1e-5f);
  EXPECT_LT(n->params.direction.x, -0.99f);
  EXPECT_FLOAT_EQ(null->Find("steps", "Far")->params.gain, 0);
  EXPECT_FLOAT_EQ(null->Find("steps", "Flat")->params.gain, 1);
  EXPECT_EQ(null->Find("steps", "Flat")->params.direction, Vec3(0));
}

TEST(DistanceAttenuation, FallsFromOneToNothingBetweenTheDistances) {
  struct Case {
    float d, want;
  } cases[] = {{0, 1}, {2, 1}, {4, 0.5f}, {8, 0.25f}, {20, 0}, {50, 0}};
  for (auto c : cases) EXPECT_NEAR(DistanceAttenuation(c.d, 2, 20), c.want, 1e-5f) << "at " << c.d;
  // Eased into the far edge: never rising with distance.
  float last = 1;
  for (float d = 2; d <= 20; d += 0.25f) {
    float g = DistanceAttenuation(d, 2, 20);
    EXPECT_LE(g, last + 1e-6f) << d;
    last = g;
  }
}

TEST_F(AudioTest, VoicesRunOutGracefully) {
  AudioClip& clip = Clip("click", 5);
  AudioSource& src = Source("Spam", &clip, false);
  for (int i = 0; i < 20; ++i) src.PlayOneShot(clip);
  EXPECT_LE(device->liveVoices(), 8);  // a source keeps its newest eight one-shots
  std::vector<AudioSource*> many;
  for (int i = 0; i < AudioDevice::kSlots + 4; ++i) many.push_back(&Source("S" + std::to_string(i), &clip, true));
  EXPECT_EQ(device->liveVoices(), AudioDevice::kSlots);
  EXPECT_TRUE(log.Contains("voices are busy"));
}

TEST_F(AudioTest, SoundAssetsLoadFromTheSoundFolder) {
  auto got = engine->assets().Get("sound", "footstep_walk_1");
  ASSERT_TRUE(got.ok()) << got.error();
  auto* clip = dynamic_cast<AudioClip*>(got.value());
  ASSERT_NE(clip, nullptr);
  EXPECT_GT(clip->length(), 0.1f);
  auto missing = engine->assets().Get("sound", "no_such_sound");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("no_such_sound.wav"), std::string::npos) << missing.error();
}

}  // namespace
}  // namespace ky::test

namespace ky::test {
namespace {

// A looping source with an absurd pitch, or an enormous frame time, used to
// keep the headless step subtracting the clip's length for ever; the play
// position must stay a place inside the clip whatever the step.
TEST_F(AudioTest, HeadlessStepEndsWhateverThePitchOrFrameTime) {
  AudioClip& music = Clip("music", 0.5f);
  AudioSource& src = Source("Speaker", &music, true);
  src.loop = true;
  src.Stop();
  src.Play();
  struct Case {
    float pitch, dt;
  };
  for (Case c : {Case{1e30f, 0.1f}, Case{1, 1e18f}, Case{3e38f, 3e38f}, Case{-7, 0.1f}, Case{-1e30f, 0.1f},
                 Case{std::numeric_limits<float>::infinity(), 0.1f}, Case{std::nanf(""), 0.1f}}) {
    src.pitch = c.pitch;
    Frames(2, c.dt);
    const auto* v = null->Find("music", "Speaker");
    ASSERT_NE(v, nullptr) << c.pitch << " " << c.dt;
    EXPECT_GE(v->position, 0) << c.pitch << " " << c.dt;
    EXPECT_LT(v->position, v->length) << c.pitch << " " << c.dt;
  }
}

}  // namespace
}  // namespace ky::test
