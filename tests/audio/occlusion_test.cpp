// Walls between a sound and the listener, and the room's reverb, as the
// null backend's log has them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "audio_fixture.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigidbody.h"

namespace ky::test {
namespace {

class WallsTest : public AudioTest {
 protected:
  WallsTest() {
    RegisterPhysicsComponents(reg);
    InstallPhysics(*engine);
    // The physics world joins scenes made from now on.
    scene = &engine->SetScene(engine->NewScene("Walls"));
    scene->CreateObject("Listener").AddComponent<AudioListener>();
    scene->objects().back()->transform().SetPosition({0, 1.6f, 0});
  }
  // A wall across the way from the listener to +Z, at z.
  GameObject& Wall(const char* name, float z, GameObject* parent = nullptr) {
    GameObject& o = scene->CreateObject(name, parent);
    o.transform().SetPosition({0, 1.5f, z});
    o.AddComponent<BoxCollider>()->size = {10, 4, 0.2f};
    return o;
  }
  // A 3D loop 10 m ahead, heard from 2 m on.
  AudioSource& Loop(const char* name, GameObject* parent = nullptr) {
    AudioSource& s = Source(name, &Clip("hum", 4), false, parent);
    s.transform().SetPosition({0, 1.5f, 10});
    s.spatialBlend = 1;
    s.minDistance = 2;
    s.maxDistance = 40;
    s.loop = true;
    return s;
  }
  const AudioLogEntry* Last(AudioLogEntry::Kind kind) const {
    for (auto it = null->log().rbegin(); it != null->log().rend(); ++it)
      if (it->kind == kind) return &*it;
    return nullptr;
  }
};

struct WallCase {
  const char* name;
  int walls;         // plain walls between
  bool ownDoor;      // the source hangs on a wall of its own between
  bool rollingBody;  // a moving body between
  float gain, hf;    // what the voice starts with
};

class WallCases : public WallsTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(WallCases, AVoiceStartsAsQuietAndDullAsItsWallsMakeIt) {
  const WallCase& c = GetParam();
  for (int i = 0; i < c.walls; ++i) Wall(i == 0 ? "A" : "B", 4.f + 3.f * static_cast<float>(i));
  GameObject* door = c.ownDoor ? &Wall("Door", 9.5f) : nullptr;
  if (c.rollingBody) {
    GameObject& can = Wall("Can", 5);
    can.AddComponent<Rigidbody>()->useGravity = false;
  }
  Frames(1);
  AudioSource& s = Loop("Hum", door);
  s.Play();
  const float d = std::sqrt(10.f * 10.f + 0.1f * 0.1f);
  const AudioLogEntry* start = Last(AudioLogEntry::Kind::Start);
  ASSERT_NE(start, nullptr);
  EXPECT_NEAR(start->volume, DistanceAttenuation(d, 2, 40) * c.gain, 1e-3f) << null->LogText();
  EXPECT_NEAR(start->hf, c.hf, 1e-3f);
  // And stays so while it plays.
  Frames(10);
  const auto* v = null->Find("hum");
  ASSERT_NE(v, nullptr);
  EXPECT_NEAR(v->params.gainHF, c.hf, 1e-3f);
  EXPECT_EQ(null->log().back().kind, AudioLogEntry::Kind::Start) << null->LogText();
}

INSTANTIATE_TEST_SUITE_P(All, WallCases,
                         ::testing::Values(WallCase{"InTheOpen", 0, false, false, 1, 1},
                                           WallCase{"BehindOneWall", 1, false, false, 0.5f, 0.25f},
                                           WallCase{"BehindTwoWalls", 2, false, false, 0.25f, 0.0625f},
                                           WallCase{"OnItsOwnDoor", 0, true, false, 1, 1},
                                           WallCase{"BehindARollingCan", 0, false, true, 1, 1}),
                         [](const ::testing::TestParamInfo<WallCase>& c) { return std::string(c.param.name); });

TEST_F(WallsTest, AWallThatComesBetweenIsHeardWithinAFewFramesAndEasedIn) {
  AudioSource& s = Loop("Hum");
  s.Play();
  Frames(2);
  GameObject& door = Wall("Door", 5);  // a door swings shut
  door.SetActive(true);
  // The next ray is at most a quarter of a second away; the ease takes a fifth more.
  Frames(3, 0.1f);
  const AudioLogEntry* first = nullptr;
  for (const auto& e : null->log())
    if (e.kind == AudioLogEntry::Kind::Filter && !first) first = &e;
  ASSERT_NE(first, nullptr) << null->LogText();
  EXPECT_GT(first->hf, 0.25f);  // on the way, not a step
  Frames(4, 0.1f);
  EXPECT_NEAR(null->Find("hum")->params.gainHF, 0.25f, 1e-4f);
  // It opens again: the way clears, and the log says so.
  door.SetActive(false);
  Frames(6, 0.1f);
  EXPECT_EQ(null->Find("hum")->params.gainHF, 1.f);
  EXPECT_EQ(Last(AudioLogEntry::Kind::Filter)->hf, 1.f) << null->LogText();
}

TEST_F(WallsTest, RaysAreAFewASecondPerSourceAndOnlyForAudibleOnes) {
  for (int i = 0; i < 8; ++i) {
    AudioSource& s = Loop(("Hum" + std::to_string(i)).c_str());
    s.Play();
  }
  AudioSource& far = Loop("Far");
  far.transform().SetPosition({0, 1.5f, 100});  // past its 40 m
  far.Play();
  auto* audio = scene->GetSystem<AudioSystem>();
  const auto before = audio->rays();
  Frames(120, 1.f / 60);  // two seconds
  const double perSourceAndSecond = static_cast<double>(audio->rays() - before) / 8 / 2;
  EXPECT_GE(perSourceAndSecond, 3.0);
  EXPECT_LE(perSourceAndSecond, 5.0);
}

TEST_F(WallsTest, WithoutEffectsAWallOnlyMakesASoundQuieter) {
  // The browser's OpenAL has no filters and no reverb.
  device.reset();
  device = std::make_unique<AudioDevice>(log, engine->clock(), std::make_unique<NullAudioBackend>(AudioDevice::kSlots, false));
  device->AttachTo(*engine);
  null = device->nullBackend();
  EXPECT_FALSE(device->hasEffects());
  Wall("A", 4);
  Frames(1);
  AudioSource& s = Loop("Hum");
  s.Play();
  Frames(3);
  const auto* v = null->Find("hum");
  ASSERT_NE(v, nullptr);
  EXPECT_NEAR(v->params.gain, DistanceAttenuation(10.0005f, 2, 40) * 0.5f, 1e-3f);
  EXPECT_EQ(v->params.gainHF, 1.f);
  EXPECT_TRUE(device->SetReverb("tiled"));
  Frames(10);
  EXPECT_EQ(Last(AudioLogEntry::Kind::Reverb), nullptr);
  // Nor any rendering for headphones: the settings offer none.
  EXPECT_FALSE(device->hrtfAvailable());
  EXPECT_FALSE(device->SetHrtf(true));
}

TEST_F(AudioTest, TheReverbGlidesToTheNewRoomsKind) {
  EXPECT_FALSE(device->SetReverb("cathedral"));
  EXPECT_EQ(device->reverb(), "dry");
  ASSERT_TRUE(device->SetReverb("bare"));
  Frames(20, 0.1f);
  const float bare = FindReverb("bare")->decayTime, carpet = FindReverb("carpet")->decayTime;
  EXPECT_FLOAT_EQ(null->reverb().decayTime, bare);
  ASSERT_TRUE(device->SetReverb("carpet"));
  Frames(4, 0.1f);  // half of its glide
  EXPECT_NEAR(null->reverb().decayTime, bare + (carpet - bare) * 0.5f, 0.05f);
  Frames(5, 0.1f);
  EXPECT_FLOAT_EQ(null->reverb().decayTime, carpet);
  int logged = 0;
  for (const auto& e : null->log())
    if (e.kind == AudioLogEntry::Kind::Reverb) ++logged;
  EXPECT_EQ(logged, 2) << null->LogText();  // once a kind, however many steps it glides in
}

TEST_F(AudioTest, ThreeDSoundsGoToTheRoomAndInterfaceSoundsStayDry) {
  AudioSource& click = Source("Click", &Clip("click", 1), false);
  AudioSource& door = Source("Door", &Clip("creak", 1), false);
  door.spatialBlend = 1;
  AudioSource& feet = Source("Feet", &Clip("steps", 1), false);
  feet.reverb = 0.6f;
  click.Play();
  door.Play();
  feet.Play();
  EXPECT_EQ(null->Find("click")->params.reverb, 0.f);
  EXPECT_EQ(null->Find("creak")->params.reverb, 1.f);
  EXPECT_FLOAT_EQ(null->Find("steps")->params.reverb, 0.6f);
}

TEST_F(AudioTest, TheHeadphoneSettingIsLoggedOnceAChange) {
  EXPECT_TRUE(device->SetHrtf(true));
  EXPECT_TRUE(device->SetHrtf(true));
  EXPECT_FALSE(device->SetHrtf(false));
  EXPECT_EQ(null->LogText(), "0.000 hrtf on  vol=1.00\n0.000 hrtf off  vol=0.00\n");
}

}  // namespace
}  // namespace ky::test
