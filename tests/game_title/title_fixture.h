// The title subsystem's fixture scenes (tests/game_title/scenes) on a headless game.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/text/string_tables.h"
#include "testutil/game_test.h"

namespace ky::test {

class TitleTest : public HeadlessGameTest {
 protected:
  // Loads tests/game_title/scenes/<name>.json and makes it current.
  Scene& Load(const std::string& name) { return LoadTestScene("game_title/scenes/" + name + ".json"); }
  // From now on scene switches are recorded in switchedTo and lead to an
  // empty scene. Returns the current record (empty).
  std::string RecordSwitches() {
    switchedTo.clear();
    engine.SetSceneLoader([this](Engine&, std::string_view name) -> Result<std::unique_ptr<Scene>> {
      switchedTo = std::string(name);
      return engine.NewScene(std::string(name));
    });
    return switchedTo;
  }
  std::string switchedTo;
  // The selected language's text for `key`.
  std::string Localized(std::string_view key) { return engine.Service<StringTables>()->Get(key); }
};

}  // namespace ky::test
