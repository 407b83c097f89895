#include <gtest/gtest.h>

#include "game/gadgets/display_item.h"
#include "game/items/item_manager.h"
#include "gadgets_fixture.h"

namespace ky::test {
namespace {

class ViewerTest : public GadgetsTest {
 protected:
  void SetUp() override {
    Load("viewer");
    Frames(1);
  }
  DisplayItem& model() { return Get<DisplayItem>("Model"); }
  Quat rotation() { return Obj("Model").transform().rotation(); }
  static void ExpectSame(Quat a, Quat b) { EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f); }
};

TEST_F(ViewerTest, OpeningSpinsTheModelFromItsRestingAnglesAboutItsOwnVerticalAxis) {
  ExpectSame(rotation(), EulerToQuat({10, 20, 0}));
  Run(1);
  ExpectSame(rotation(), EulerToQuat({10, 20, 0}));  // still until the inventory opens
  model().RotationStart();
  ExpectSame(rotation(), EulerToQuat({0, 30, 0}));
  Run(2);
  ExpectSame(rotation(), EulerToQuat({0, 120, 0}));
  model().RotationStop();
  Run(1);
  ExpectSame(rotation(), EulerToQuat({0, 30, 0}));
}

TEST_F(ViewerTest, DraggingTurnsTheModelAboutTheWorldAxesAndReopeningResetsIt) {
  model().RotationStart();
  const Quat start = rotation();
  // The area sits at the screen's centre; a drag of 50 canvas units right
  // turns the model by -15 degrees about the world's Y axis.
  events().PointerDown(0, {960, 540});
  events().PointerMove(0, {970, 540});
  events().PointerMove(0, {1020, 540});
  ExpectSame(rotation(), EulerToQuat({0, -15, 0}) * start);
  // Up by 20: -6 degrees about the world's X axis, on top.
  events().PointerMove(0, {1020, 560});
  ExpectSame(rotation(), EulerToQuat({-6, 0, 0}) * EulerToQuat({0, -15, 0}) * start);
  events().PointerUp(0, {1020, 560});
  model().RotationStart();
  ExpectSame(rotation(), EulerToQuat({0, 30, 0}));
}

TEST_F(ViewerTest, TheInventoryStartsAndStopsItsModels) {
  Get<ItemManager>("Items").ItemButton();
  EXPECT_TRUE(model().rotation);
  Run(1);
  Get<ItemManager>("Items").BackButton();
  EXPECT_FALSE(model().rotation);
  ExpectSame(rotation(), EulerToQuat({0, 30, 0}));
}

}  // namespace
}  // namespace ky::test
