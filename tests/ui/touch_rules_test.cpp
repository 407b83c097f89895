// A thumb and the notch: the safe area a root canvas keeps to, the images
// that still reach the screen's edges, and the least hit area of a touch
// target, at the screen's own density and at a denser one.
#include "platform/ui/touch_rules.h"

#include <array>

#include "ui_fixture.h"

namespace ky::test {
namespace {

class TouchRules : public UiTest {
 protected:
  // A phone of the notch's kind, held sideways: 844x390 points.
  void Phone(float pixelsPerPoint) {
    engine.screen.width = static_cast<int>(844 * pixelsPerPoint);
    engine.screen.height = static_cast<int>(390 * pixelsPerPoint);
    engine.screen.pixelsPerPoint = pixelsPerPoint;
    engine.screen.safeArea = {47 * pixelsPerPoint, 47 * pixelsPerPoint, 0, 21 * pixelsPerPoint};
  }
  static Vec2 Corner(RectTransform& rt, int i) {
    Vec3 c[4];
    rt.GetWorldCorners(c);
    return {c[i].x, c[i].y};
  }
  // The drawn rectangle of a graphic on the screen (an overlay: world is screen).
  Rect Drawn(const GameObject& o) {
    std::vector<EventSystem::DrawItem> items;
    events().CollectGraphics(items);
    for (const auto& it : items)
      if (&it.graphic->gameObject() == &o) {
        const Vec4 a = it.world * Vec4(it.x, it.y, 0, 1), b = it.world * Vec4(it.x + it.width, it.y + it.height, 0, 1);
        return {a.x, a.y, b.x - a.x, b.y - a.y};
      }
    return {};
  }
};

TEST_F(TouchRules, TheCanvasKeepsToTheSafeAreaAndItsFillsReachTheEdges) {
  Phone(3);
  Canvas& c = MakeCanvas("Hud");
  RectTransform& corner = MakeRect("Corner", c.gameObject(), {0, 1}, {0, 1}, {0, 1}, {0, 0}, {100, 50});
  RectTransform& low = MakeRect("Low", c.gameObject(), {1, 0}, {1, 0}, {1, 0}, {0, 0}, {100, 50});
  RectTransform& fade = MakeRect("Fade", c.gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  fade.gameObject().AddComponent<Image>();
  GameObject& panel = MakeImage("Panel", c.gameObject(), {0, 0}, {400, 200}, false);
  Start();
  // Top-left under the notch's side, bottom-right above the home bar.
  EXPECT_NEAR(Corner(corner, 1).x, 141, 0.01f);
  EXPECT_NEAR(Corner(corner, 1).y, 1170, 0.01f);
  EXPECT_NEAR(Corner(low, 3).x, 2532 - 141, 0.01f);
  EXPECT_NEAR(Corner(low, 3).y, 63, 0.01f);
  // The fade's rectangle is the safe area, but it is drawn over the whole
  // screen and takes a tap in the strip beside the notch; a smaller panel
  // is drawn as it is.
  EXPECT_NEAR(fade.rect().width * c.scaleFactor(), 2532 - 282, 0.1f);
  const Rect f = Drawn(fade.gameObject());
  EXPECT_NEAR(f.x, 0, 0.01f);
  EXPECT_NEAR(f.y, 0, 0.01f);
  EXPECT_NEAR(f.width, 2532, 0.01f);
  EXPECT_NEAR(f.height, 1170, 0.01f);
  EXPECT_EQ(events().Raycast({20, 600}), &fade.gameObject());
  const Rect p = Drawn(panel);
  EXPECT_NEAR(p.width, 400 * c.scaleFactor(), 0.01f);
  // The centre moves with the safe area: up by half the home bar.
  EXPECT_NEAR(p.center().x, 1266, 0.01f);
  EXPECT_NEAR(p.center().y, 585 + 31.5f, 0.01f);
}

// The renderer's side of the same rule: a drawing's corners that cover the
// safe area reach the screen's edges; any smaller one is drawn where it is.
TEST_F(TouchRules, ARendererFillReachesTheEdgesOnlyWhenItCoversTheSafeArea) {
  Phone(1);
  Canvas& c = MakeCanvas("Hud");
  Start();
  auto corners = [](float x0, float y0, float x1, float y1) {
    return std::array<Vec3, 4>{Vec3{x0, y0, 0}, Vec3{x0, y1, 0}, Vec3{x1, y1, 0}, Vec3{x1, y0, 0}};
  };
  auto fill = corners(47, 21, 797, 390);
  ASSERT_TRUE(BleedToScreen(c, fill.data()));
  EXPECT_EQ(fill[0], Vec3(0, 0, 0));
  EXPECT_EQ(fill[2], Vec3(844, 390, 0));
  auto panel = corners(100, 21, 797, 390);  // short of the left edge
  EXPECT_FALSE(BleedToScreen(c, panel.data()));
  EXPECT_EQ(panel[0], Vec3(100, 21, 0));
  engine.screen.safeArea = {};  // the desktop: nothing to reach past
  auto full = corners(0, 0, 844, 390);
  EXPECT_FALSE(BleedToScreen(c, full.data()));
}

TEST_F(TouchRules, ASmallTargetTakesAThumbAndAPictureDoesNot) {
  for (float ppp : {1.0f, 3.0f}) {
    SCOPED_TRACE(ppp);
    owned = engine.NewScene("Test");
    scene = owned.get();
    Phone(ppp);
    Canvas& c = MakeCanvas("Hud");
    const float unit = c.scaleFactor();
    // 20x10 points drawn, at the canvas's centre.
    GameObject& button = MakeImage("Button", c.gameObject(), {0, 0}, Vec2(20, 10) * ppp / unit);
    GameObject& picture = MakeImage("Picture", c.gameObject(), {0, 120 * ppp / unit}, Vec2(20, 10) * ppp / unit, false);
    Start();
    const Vec2 mid = events().ScreenPointOf(*button.GetComponent<RectTransform>());
    const Vec2 pic = events().ScreenPointOf(*picture.GetComponent<RectTransform>());
    struct Case {
      Vec2 off;  // points from the centre
      bool hits;
    } cases[] = {{{0, 0}, true}, {{21.5f, 0}, true}, {{0, -21.5f}, true}, {{22.5f, 0}, false}, {{0, 22.5f}, false}};
    for (const Case& k : cases) {
      EXPECT_EQ(events().Raycast(mid + k.off * ppp) == &button, k.hits) << k.off.x << "," << k.off.y;
    }
    EXPECT_EQ(events().Raycast(pic + Vec2(0, 8) * ppp), nullptr);  // no handler: its drawing only
    EXPECT_EQ(events().Raycast(pic + Vec2(0, 4) * ppp), &picture);
    EXPECT_TRUE(IsTouchTarget(button));
    EXPECT_FALSE(IsTouchTarget(picture));
  }
}

}  // namespace
}  // namespace ky::test
