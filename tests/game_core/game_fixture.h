// The game core's fixture scenes (tests/game_core/scenes) on a headless game.
#pragma once
#include <string>

#include "testutil/game_test.h"

namespace ky::test {

class GameTest : public HeadlessGameTest {
 protected:
  // Loads tests/game_core/scenes/<name>.json and makes it current.
  Scene& Load(const std::string& name) { return LoadTestScene("game_core/scenes/" + name + ".json"); }
};

}  // namespace ky::test
