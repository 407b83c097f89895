#include <gtest/gtest.h>

#include <string>

#include "game/title/title_script.h"
#include "title_fixture.h"

namespace ky::test {
namespace {

struct SwitchCase {
  const char* op;
  const char* scene;
};
class SceneSwitches : public TitleTest, public ::testing::WithParamInterface<SwitchCase> {};

// Scene-switch controls are bound by name, so the test goes through the
// registry as a button would.
TEST_P(SceneSwitches, EachControlAsksForItsScene) {
  Load("switches");
  std::string asked;
  engine.SetSceneLoader([&](Engine&, std::string_view name) -> Result<std::unique_ptr<Scene>> {
    asked = std::string(name);
    return engine.NewScene(std::string(name));
  });
  auto& title = Get<TitleScript>("Title");
  const Operation* op = title.type()->FindOperation(GetParam().op);
  ASSERT_NE(op, nullptr);
  op->call(title, {});
  Frames(1);
  EXPECT_EQ(asked, GetParam().scene);
}

INSTANTIATE_TEST_SUITE_P(Controls, SceneSwitches,
                         ::testing::Values(SwitchCase{"StartButton", "MainScene"},
                                           SwitchCase{"TitleButton", "TitleScene"},
                                           SwitchCase{"EndingButton", "Ending"}));

TEST_F(TitleTest, EveryScenesCopyAsksForSixtyFramesPerSecond) {
  engine.targetFrameRate = 30;
  Load("switches");
  EXPECT_EQ(engine.targetFrameRate, 60);
}

}  // namespace
}  // namespace ky::test
