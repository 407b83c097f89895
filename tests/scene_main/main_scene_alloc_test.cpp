// Ten simulated minutes of a chase in the game scene allocate nothing per
// frame: the sight test on every physics step, the chase path re-aimed at
// the player every frame, the overlay's blink, the music, the player's
// stick and look drags.
#include "main_scene_fixture.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/null_audio_backend.h"
#include "testutil/alloc_counter.h"

namespace ky::test {
namespace {

class MainSceneAllocTest : public MainSceneTest {};

TEST_F(MainSceneAllocTest, TenMinutesOfChaseAllocateNothingPerFrame) {
  StartPlay();
  // The creature holds its ground so the chase lasts: it keeps turning and
  // re-planning toward a player who weaves about in front of it.
  creature->speed[1] = 0;
  Frames(2);
  const Vec3 base = CreaturePos();
  const Vec3 fwd = creature->transform().forward();
  const Vec3 side(fwd.z, 0, -fwd.x);
  auto place = [&](int i) {
    const float s = static_cast<float>(i % 120) / 60.0f - 1.0f;  // -1 .. 1
    PutPlayer(base + fwd * 3.5f + side * (0.6f * s));
  };
  place(0);
  ASSERT_TRUE(RunUntil([&] { return creature->motion == CreatureMotion::Run; }, 2)) << "the creature never saw the player";
  events().PointerDown(0, {330, 300});
  events().PointerDown(1, {1500, 500});
  for (int i = 0; i < 120; ++i) {
    place(i);
    events().PointerMove(1, {1500.0f + static_cast<float>(i % 30), 500});
    ASSERT_TRUE(engine.Frame(kDisplayFrame).ok());
  }

  constexpr int kFrames = 10 * 60 * 60;
  // The null backend's log owns its names: it is the test's, not the game's.
  engine.Service<AudioDevice>()->nullBackend()->SetRecording(false);
  AllocScope scope;
  for (int i = 0; i < kFrames; ++i) {
    place(i);
    events().PointerMove(0, {330.0f + static_cast<float>(i % 9), 300});
    events().PointerMove(1, {1500.0f + static_cast<float>(i % 30), 500});
    ASSERT_TRUE(engine.Frame(kDisplayFrame).ok());
  }
  const auto allocations = scope.count();
  EXPECT_EQ(allocations, 0u) << "over " << kFrames << " frames";
  EXPECT_EQ(creature->motion, CreatureMotion::Run) << "the chase lasted";
  EXPECT_FALSE(Paused());
}

}  // namespace
}  // namespace ky::test
