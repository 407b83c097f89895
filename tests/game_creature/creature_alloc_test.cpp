// A chase in a furnished room allocates nothing per frame: the creature
// running at a moving player (door ray, sight ray, music fade, overlay
// blink, path updates) among ten fixtures that are all moving.
#include "creature_fixture.h"
#include "game/interaction/door.h"
#include "game/interaction/shokusenki.h"
#include "game/interaction/shower_curtain.h"
#include "game/interaction/slide_door.h"
#include "testutil/alloc_counter.h"

namespace ky::test {
namespace {

class CreatureAllocTest : public CreatureTest {
 protected:
  void SetUp() override {}
};

TEST_F(CreatureAllocTest, SixHundredFramesOfAChaseAmongTenFixturesAllocateNothing) {
  auto scene = LoadSceneFile(engine, std::string(KURAYAMI_SOURCE_DIR) + "/tests/game_creature/scenes/creature_fixtures.json");
  ASSERT_TRUE(scene) << scene.error();
  engine.SetScene(std::move(scene.value()));
  c = Find("Creature")->GetComponent<Creature>();
  pauseScript = Find("Pause")->GetComponent<PauseScript>();
  Frames(1);
  c->attackDistance = 0;  // chase for ever, never catch
  StartPlay();
  PutPlayerRelative(5);
  ASSERT_TRUE(RunUntil([&] { return c->motion == CreatureMotion::Run; }, 1));
  int fixtures = 0;
  for (const char* n : {"Slide0", "Slide1"}) Get<SlideDoor>(n).Open(), ++fixtures;
  for (const char* n : {"Curtain0", "Curtain1"}) Get<ShowerCurtain>(n).Open(), ++fixtures;
  for (const char* n : {"Hinge0", "Hinge1"}) Get<Door>(n).Open(), ++fixtures;
  Get<DoubleDoor>("LeafA").Open();
  fixtures += 2;
  Get<Shokusenki>("Dish").Open();
  fixtures += 2;
  ASSERT_EQ(fixtures, 10);
  // Let first-use buffers settle (one-shot voices, path corridors).
  const Vec3 centre = CreaturePos();
  auto step = [&](int i) {
    const float a = static_cast<float>(i) * 0.01f;
    PutPlayer(centre + Vec3(4 * std::cos(a), 0, 4 * std::sin(a)));
    ASSERT_TRUE(engine.Frame(kDisplayFrame).ok());
  };
  for (int i = 0; i < 60; ++i) step(i);
  AllocScope scope;
  for (int i = 60; i < 660; ++i) step(i);
  EXPECT_EQ(scope.count(), 0u);
  EXPECT_EQ(c->motion, CreatureMotion::Run) << "still chasing";
  EXPECT_LT(Get<SlideDoor>("Slide0").transform().localPosition().x, Get<SlideDoor>("Slide0").maxPos)
      << "the slide is still moving";
}

}  // namespace
}  // namespace ky::test
