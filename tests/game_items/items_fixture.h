// The items subsystem's fixture scenes (tests/game_items/scenes) on a
// headless game, with stand-ins for the radar's trackers and the
// inventory's models.
#pragma once
#include <string>

#include "game/items/item_gadgets.h"
#include "game/items/item_manager.h"
#include "testutil/game_test.h"

namespace ky::test {

class FakeScanner : public ItemScanner {
 public:
  int near = -1;
  int scans = 0;
  int NearItemNumber() const override { return near; }
  void ItemScan() override { ++scans; }
};

class FakeModel : public ItemModelView {
 public:
  int starts = 0, stops = 0;
  void RotationStart() override { ++starts; }
  void RotationStop() override { ++stops; }
};

class ItemsTest : public HeadlessGameTest {
 protected:
  ItemsTest() {
    app.registry().Register<FakeScanner>("FakeScanner").Field("near", &FakeScanner::near);
    app.registry().Register<FakeModel>("FakeModel");
  }
  Scene& Load(const std::string& name) {
    audio().ClearLog();
    return LoadTestScene("game_items/scenes/" + name + ".json");
  }
  void Seconds(float s) { Frames(static_cast<int>(s / kExactFrame + 0.5f), kExactFrame); }
};

}  // namespace ky::test
