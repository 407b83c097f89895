#include <gtest/gtest.h>

#include "testutil/alloc_counter.h"
#include "game/core/pause_script.h"
#include "game/core/player.h"
#include "game_fixture.h"

namespace ky::test {
namespace {

class PlayerAllocTest : public GameTest {};

// A steady frame of play allocates nothing: the player walking with the
// stick held, turning by drags, the stamina refilling.
TEST_F(PlayerAllocTest, WalkingWithTheStickHeldAllocatesNothingPerFrame) {
  Load("player");
  Frames(1);
  PauseScript::instance->PauseEnd();
  Get<Player>("Player").StaminaReset();
  events().PointerDown(0, {250, 300});
  events().PointerDown(1, {1400, 500});
  events().PointerMove(1, {1420, 500});
  Frames(60);
  ASSERT_TRUE(Get<Player>("Player").moving());

  AllocScope scope;
  for (int i = 0; i < 600; ++i) {
    events().PointerMove(0, {250 + (i % 7), 300 + (i % 5)});
    events().PointerMove(1, {1420.0f + static_cast<float>(i % 40), 500});
    ASSERT_TRUE(engine.Frame(1.0f / 60).ok());
  }
  EXPECT_EQ(scope.count(), 0u);
  EXPECT_TRUE(Get<Player>("Player").moving());
  EXPECT_GT(Obj("Player").transform().localEulerAngles().y, 1) << "the look drags were relayed";
}

}  // namespace
}  // namespace ky::test
