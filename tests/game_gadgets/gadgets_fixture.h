// The gadgets' fixture scenes (tests/game_gadgets/scenes) on a headless game.
#pragma once
#include <string>

#include "testutil/game_test.h"

namespace ky::test {

class GadgetsTest : public HeadlessGameTest {
 protected:
  Scene& Load(const std::string& name) { return LoadTestScene("game_gadgets/scenes/" + name + ".json"); }
  // Runs `seconds` of frames of `dt` (a step that adds up exactly).
  void Run(float seconds, float dt = 0.125f) { Frames(static_cast<int>(seconds / dt + 0.5f), dt); }
};

}  // namespace ky::test
