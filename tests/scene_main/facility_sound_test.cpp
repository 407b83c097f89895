// The facility's sound in the real game scene, read from the null audio
// backend: each room's bed, the distant noises, how far the creature is
// heard, and the heartbeat.
#include <cmath>
#include <set>
#include <string>

#include "game/creature/facility_sound.h"
#include "main_scene_fixture.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_backend.h"

namespace ky::test {
namespace {

class FacilitySoundTest : public MainSceneTest {
 protected:
  void SetUp() override {
    MainSceneTest::SetUp();
    StartPlay();
    // The creature stands where it is put and sees no one; its sounds go on.
    creature->pause = true;
  }
  NullAudioBackend& audio() const { return *engine.Service<AudioDevice>()->nullBackend(); }
  float Gain(std::string_view clip, std::string_view source = {}) const {
    const NullAudioBackend::Voice* v = audio().Find(clip, source);
    return v ? v->params.gain : 0.f;
  }
  // The player at `p`, facing along yaw degrees (0 = +Z, 90 = +X).
  void Stand(Vec3 p, float yaw) {
    PutPlayer(p);
    player->transform().SetRotation(EulerToQuat(Vec3(0, yaw, 0)));
  }
  FacilitySound& sound() const { return Get<FacilitySound>("FacilitySound"); }
  // A clip's own loudness, to weigh gains of different sounds as heard.
  float ClipRms(const std::string& clip) const {
    auto got = engine.assets().Get(AudioClip::kKind, clip);
    if (!got.ok()) return 0;
    const auto& samples = static_cast<AudioClip*>(got.value())->pcm.samples;
    double sum = 0;
    for (std::int16_t v : samples) sum += static_cast<double>(v) * v;
    return samples.empty() ? 0.f : static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())) / 32768);
  }
};

TEST_F(FacilitySoundTest, EachRoomPlaysItsOwnBedAndNoOtherAndSoundsOfItsKind) {
  struct Case {
    int room;
    const char* bed;
    float level;
    const char* reverb;
  };
  const Case cases[] = {{0, "bed_hall_wind", 0.12f, "bare"},     {1, "bed_kitchen_hum", 0.15f, "tiled"},
                        {2, "bed_shower_drips", 0.15f, "tiled"}, {3, "bed_dorm_still", 0.1f, "carpet"},
                        {4, "bed_dorm_still", 0.1f, "carpet"},   {5, "bed_dorm_still", 0.11f, "carpet"},
                        {6, "bed_storage_groan", 0.14f, "cluttered"}};
  const char* beds[] = {"bed_hall_wind", "bed_kitchen_hum", "bed_shower_drips", "bed_dorm_still", "bed_storage_groan"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    PutPlayer(Waypoint(c.room));
    Seconds(3);
    ASSERT_EQ(sound().room, c.room);
    for (const char* bed : beds) {
      ASSERT_NE(audio().Find(bed), nullptr) << bed << " stopped: beds keep their place in the loop";
      EXPECT_NEAR(Gain(bed), std::string(bed) == c.bed ? c.level : 0.f, 1e-3f) << bed;
    }
    EXPECT_EQ(engine.Service<AudioDevice>()->reverb(), c.reverb);
    EXPECT_FLOAT_EQ(audio().reverb().decayTime, FindReverb(c.reverb)->decayTime) << "the glide has ended";
  }
}

TEST_F(FacilitySoundTest, WalkingIntoAnotherRoomCrossfadesTheBeds) {
  PutPlayer(Waypoint(0));
  Seconds(3);
  PutPlayer(Waypoint(1));
  Seconds(1);
  // Part way: the hall's wind going, the kitchen's hum coming, neither a jump.
  EXPECT_GT(Gain("bed_hall_wind"), 0.f);
  EXPECT_LT(Gain("bed_hall_wind"), 0.12f);
  EXPECT_GT(Gain("bed_kitchen_hum"), 0.f);
  EXPECT_LT(Gain("bed_kitchen_hum"), 0.15f);
}

TEST_F(FacilitySoundTest, DistantNoisesComeOnlyFromOtherRoomsAndWaitForThePause) {
  sound().minInterval = 1;
  sound().maxInterval = 2;
  sound().untilDistant = 0;
  PutPlayer(Waypoint(1));  // the kitchen
  audio().ClearLog();
  Seconds(40);
  std::set<std::string> from;
  int noises = 0;
  for (const auto& e : audio().log()) {
    if (e.kind != AudioLogEntry::Kind::Start || e.clip.rfind("distant_", 0) != 0) continue;
    ++noises;
    from.insert(e.source);
    EXPECT_NE(e.source, "FacilitySound/Distant/Kitchen");
  }
  EXPECT_GE(noises, 20);
  EXPECT_LE(noises, 41);
  EXPECT_GE(from.size(), 2u) << "the noises should wander from room to room";
  std::string last;
  for (const auto& e : audio().log())
    if (e.kind == AudioLogEntry::Kind::Start && e.clip.rfind("distant_", 0) == 0) {
      EXPECT_NE(e.source, last) << "twice running";
      last = e.source;
    }

  PauseScript::instance->PauseButton();
  audio().ClearLog();
  Seconds(10);
  ASSERT_TRUE(Paused());
  for (const auto& e : audio().log())
    if (e.kind == AudioLogEntry::Kind::Start) {
      EXPECT_NE(e.clip.rfind("distant_", 0), 0u) << "a noise during the pause";
    }
}

TEST_F(FacilitySoundTest, ADistantNoiseIsMadeWhereItIsHeardFromEachRoom) {
  // In a room with a source in the band and at most a wall between, there;
  // elsewhere (the kitchen, the showers and the storage lie at the ends)
  // where it is heard best, through two walls at most and at a twentieth of
  // its level or more.
  for (int room = 0; room < 7; ++room) {
    SCOPED_TRACE(room);
    PutPlayer(Waypoint(room));
    Seconds(1);
    audio().ClearLog();
    sound().lastDistant = -1;
    sound().untilDistant = 0;
    Seconds(0.1f);
    const AudioLogEntry* noise = nullptr;
    for (const auto& e : audio().log())
      if (e.kind == AudioLogEntry::Kind::Start && e.clip.rfind("distant_", 0) == 0) noise = &e;
    ASSERT_NE(noise, nullptr);
    EXPECT_GE(noise->volume, 0.05f) << noise->source;
    EXPECT_GE(noise->hf, 0.0625f) << noise->source << " behind more than two walls";
  }
}

TEST_F(FacilitySoundTest, TheCreatureIsHeardThroughAWallAndNotBeyondItsRange) {
  // The creature on the hall's south side; the player east of it along the
  // same line, through the hall, the corridor and into the kitchen. Its
  // steps are read as a share of their source's level (the sound settings
  // set that level), its breath as heard.
  PutCreature(Vec3(-4, 0, -3));
  const float stepsLevel = creature->footStep->volume;
  ASSERT_GT(stepsLevel, 0.f);
  struct Case {
    float distance;
    float minSteps, maxSteps;
    float minBreath, maxBreath;
    const char* bed;  // the bed of the room the player stands in
    float hf;         // what the walls leave of the steps' highs
  };
  const Case cases[] = {
      {3, 0.7f, 1.f, 0.15f, 1.f, "bed_hall_wind", 1},         // close behind: steps and breath
      {12, 0.2f, 0.4f, 0.f, 0.f, "bed_hall_wind", 1},         // across the hall: the steps only
      {15, 0.08f, 0.12f, 0.f, 0.f, "bed_hall_wind", 0.25f},   // the corridor's wall between: muffled
      {20, 0.02f, 0.05f, 0.f, 0.f, "bed_kitchen_hum", 0.0625f},  // and the kitchen's: faint and dull
      {27, 0.f, 0.f, 0.f, 0.f, "bed_kitchen_hum", 1},         // out of range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    Stand(Vec3(-4 + c.distance, 0, -3), 0);
    Seconds(3);
    const float steps = Gain("creature_walk_loop", "Enemy");
    const float breath = Gain("creature_breath_close", "Enemy/Breath");
    EXPECT_GE(steps / stepsLevel, c.minSteps);
    EXPECT_LE(steps / stepsLevel, c.maxSteps);
    EXPECT_GE(breath, c.minBreath);
    EXPECT_LE(breath, c.maxBreath);
    if (steps > 0) {
      // Louder than the room's own bed wherever it is heard at all ...
      if (c.distance < 15) {
        EXPECT_GT(steps * ClipRms("creature_walk_loop"), Gain(c.bed) * ClipRms(c.bed)) << c.bed;
      }
      // ... and placed: facing north with the creature to the west, it is on the left.
      const NullAudioBackend::Voice* v = audio().Find("creature_walk_loop", "Enemy");
      ASSERT_NE(v, nullptr);
      EXPECT_LT(v->params.direction.x, -0.5f);
      EXPECT_NEAR(v->params.gainHF, c.hf, 1e-3f);
    }
  }
}

TEST_F(FacilitySoundTest, ThePlayersStepsSoundOfTheFloorUnderThem) {
  const char* floors[7] = {"", "_tile", "_tile", "_wood", "_wood", "_carpet", "_concrete"};
  for (int room = 0; room < 7; ++room) {
    SCOPED_TRACE(room);
    PutPlayer(Waypoint(room));
    Frames(2);
    ASSERT_EQ(player->audioClips.size(), 2u);
    EXPECT_EQ(player->audioClips[0]->name(), std::string("footstep_walk_loop") + floors[room]);
    EXPECT_EQ(player->audioClips[1]->name(), std::string("footstep_run_loop") + floors[room]);
  }
  // Walking out of the hall into the kitchen: the loop that plays changes under the feet.
  PutPlayer(Waypoint(0));
  Frames(2);
  player->audioSource->clip = player->audioClips[0];
  player->audioSource->Play();
  Frames(1);
  ASSERT_NE(audio().Find("footstep_walk_loop", "Player"), nullptr);
  PutPlayer(Waypoint(1));
  Frames(2);
  EXPECT_EQ(audio().Find("footstep_walk_loop", "Player"), nullptr);
  EXPECT_NE(audio().Find("footstep_walk_loop_tile", "Player"), nullptr);
}

TEST_F(FacilitySoundTest, HeartbeatRateRisesAsTheCreatureComesNear) {
  const Heartbeat& h = Get<Heartbeat>("Heartbeat");
  struct Case {
    float distance, rate;
  };
  const Case cases[] = {{0.5f, 150}, {2, 150}, {7, 106}, {12, 62}, {12.1f, 0}, {30, 0}};
  for (const Case& c : cases) EXPECT_NEAR(h.Rate(c.distance), c.rate, 0.01f) << c.distance;
}

TEST_F(FacilitySoundTest, HeartbeatBeatsOnlyWhileTheCreatureIsNearAndUnseen) {
  Heartbeat& h = Get<Heartbeat>("Heartbeat");
  auto beatsOver = [&](float seconds) {
    const int before = h.beats;
    Seconds(seconds);
    return h.beats - before;
  };
  // In the middle of the hall, facing north, the creature 4 m behind.
  Stand(Vec3(0, 0, 3), 0);
  PutCreature(Vec3(0, 0, -1));
  Frames(2);
  const float rate = h.Rate(glm::length(CreaturePos() - Find("Player/Camera")->transform().position()));
  const int behind = beatsOver(6);
  EXPECT_NEAR(behind, rate * 6 / 60, 1.5f);
  EXPECT_GT(Gain("heartbeat"), 0.f);

  // Turned round to face it: seen, and the heart is still.
  Stand(Vec3(0, 0, 3), 180);
  Frames(2);
  EXPECT_EQ(beatsOver(3), 0);

  // Behind the hall's east wall, looked at: unseen, and it beats.
  Stand(Vec3(8.5f, 0, 6), 90);
  PutCreature(Vec3(12, 0, 6));
  Frames(2);
  EXPECT_GT(beatsOver(3), 2);

  // Far away: nothing.
  PutCreature(Waypoint(6));
  Frames(2);
  EXPECT_EQ(beatsOver(3), 0);
}

}  // namespace
}  // namespace ky::test
