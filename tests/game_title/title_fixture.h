// The title subsystem's fixture scenes (tests/game_title/scenes) on a headless game.
#pragma once
#include <string>

#include "testutil/game_test.h"

namespace ky::test {

class TitleTest : public HeadlessGameTest {
 protected:
  // Loads tests/game_title/scenes/<name>.json and makes it current.
  Scene& Load(const std::string& name) { return LoadTestScene("game_title/scenes/" + name + ".json"); }
};

}  // namespace ky::test
