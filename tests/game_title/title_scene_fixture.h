// The shipped title scene on a headless game, with helpers to reach its
// pages and press its controls as a player would.
#pragma once
#include <string>
#include <string_view>

#include "platform/ui/controls.h"
#include "title_fixture.h"

namespace ky::test {

class TitleSceneTest : public TitleTest {
 protected:
  // Loads the shipped TitleScene and runs its first frame.
  void OpenTitle() {
    ASSERT_TRUE(engine.LoadScene("TitleScene").ok());
    Frames(1);
  }
  // Presses the button at `path` as a tap would.
  void Press(std::string_view path) {
    GameObject* o = engine.scene()->Find(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->activeInHierarchy()) << path << " is not shown";
    auto* b = o->GetComponent<Button>();
    ASSERT_NE(b, nullptr) << path;
    b->Press();
  }
  bool Shown(std::string_view path) {
    GameObject* o = engine.scene()->Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o && o->activeInHierarchy();
  }
};

}  // namespace ky::test
