/*
 * Checks the geometry of the UI: where anchors, pivot, position and size put a rectangle, how the
 * canvas scales with the screen, and how points travel between screen, world and local space.
 * Expected values are worked out by hand for a 1920 x 1080 reference and compared with what the
 * rect transforms, canvases and helper functions return. Overlay canvases pass a null camera and
 * use screen pixels as world units, while camera canvases must pass their own camera to get the
 * same answers. The last test checks the order and matrices of the collected draw items.
 */
#include <cmath>

#include "ui_fixture.h"

namespace ky::test {
namespace {

// Compares x and y only, within a thousandth of a unit; callers drop z by converting a Vec3 to
// Vec2. `what` names the failing case.
void ExpectVec(Vec2 got, Vec2 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-3) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3) << what;
}

class RectMath : public UiTest {};

TEST_F(RectMath, AnchorsPivotPositionAndSizeTable) {
  Canvas& canvas = MakeCanvas("Canvas");
  // A 400 x 300 parent centred on the 1920 x 1080 screen: corners (760, 390) - (1160, 690).
  RectTransform& parent = MakeRect("Parent", canvas.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                   {400, 300});
  // `size` is added to the span between the anchors, so it is the full size only where the anchors
  // coincide. Stretched over the 400 x 300 parent, {-20, -20} gives 380 x 280, centred, which
  // leaves a margin of 10 on each side. The pivot is the point that `pos` places relative to the
  // anchors: the bar has its pivot at the bottom edge and sits 10 above the middle, so it spans y
  // 550 to 570.
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, pos, size;
    Vec3 scale;
    float zDegrees;
    Vec2 worldBottomLeft, worldTopRight;  // of the transformed corners 0 and 2
    Vec2 rectSize;
  } cases[] = {
      {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {1, 1, 1}, 0, {910, 515}, {1010, 565}, {100, 50}},
      {"stretched with margins", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -20}, {1, 1, 1}, 0, {770, 400}, {1150, 680}, {380, 280}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 40}, {1, 1, 1}, 0, {770, 410}, {800, 450}, {30, 40}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 50}, {1, 1, 1}, 0, {1105, 635}, {1155, 685}, {50, 50}},
      {"full-width bar", {0, .5f}, {1, .5f}, {.5f, 0}, {0, 10}, {0, 20}, {1, 1, 1}, 0, {760, 550}, {1160, 570}, {400, 20}},
      {"scaled about its pivot", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {2, 2, 1}, 0, {860, 490}, {1060, 590}, {100, 50}},
      // A quarter turn maps local (x, y) to (-y, x): bottom-left (-50, -25) lands at (+25, -50).
      {"turned a quarter", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {1, 1, 1}, 90, {985, 490}, {935, 590}, {100, 50}},
  };
  Start();
  for (const auto& c : cases) {
    // The rects are made after Start() and no frame runs before they are read, so the corners must
    // already reflect the fields and the transform set here.
    RectTransform& rt = MakeRect(c.what, parent.gameObject(), c.anchorMin, c.anchorMax, c.pivot, c.pos, c.size);
    rt.transform().SetLocalScale(c.scale);
    rt.transform().SetLocalEulerAngles({0, 0, c.zDegrees});
    // The rect is in local units, before scale and rotation: the doubled case still reports 100 x
    // 50 though it covers 200 x 100 on screen.
    ExpectVec(rt.rect().size(), c.rectSize, c.what);
    if (c.zDegrees == 0 && c.scale.x == 1)  // unturned, unscaled: the parent-space rect is the world one moved
      ExpectVec(rt.rectInParentSpace().min() + Vec2(960, 540), c.worldBottomLeft, c.what);  // parent pivot at the centre
    Vec3 corners[4];
    rt.GetWorldCorners(corners);
    ExpectVec(Vec2(corners[0]), c.worldBottomLeft, c.what);
    ExpectVec(Vec2(corners[2]), c.worldTopRight, c.what);
    // Going back from the screen lands on the local corners.
    Vec2 local;
    // Local points are measured from the pivot. In the turned case (985, 490) is (25, -50) from
    // the centre, and undoing the quarter turn gives (-50, -25), the rect's minimum.
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(rt, c.worldBottomLeft, nullptr, local)) << c.what;
    ExpectVec(local, rt.rect().min(), c.what);
    // The midpoint of two opposite corners is the centre even when the rect is turned. The widest
    // case reaches 200 px from it, so 500 px to the right misses them all.
    Vec2 centre = (Vec2(corners[0]) + Vec2(corners[2])) * 0.5f;
    EXPECT_TRUE(RectangleContainsScreenPoint(rt, centre, nullptr)) << c.what;
    EXPECT_FALSE(RectangleContainsScreenPoint(rt, {centre.x + 500, centre.y}, nullptr)) << c.what;
  }
}

TEST_F(RectMath, ScaleFactorFromTheReferenceResolution) {
  struct Case {
    // `match` blends the width ratio (0) with the height ratio (1). At 2400 x 1080 these are 2400
    // / 1920 = 1.25 and 1080 / 1080 = 1; halfway is their geometric mean, sqrt(1.25), about 1.118,
    // not the average 1.125.
    int w, h;
    float match, factor;
  } cases[] = {
      {1920, 1080, 0.5f, 1},     {3840, 2160, 0.5f, 2},   {960, 540, 0, 0.5f},
      {2400, 1080, 0, 1.25f},    {2400, 1080, 1, 1},      {2400, 1080, 0.5f, std::sqrt(1.25f)},
  };
  Canvas& canvas = MakeCanvas("Canvas");
  RectTransform& corner = MakeRect("Corner", canvas.gameObject(), {1, 1}, {1, 1}, {1, 1}, {0, 0}, {10, 10});
  Start();
  for (const auto& c : cases) {
    // Screen and match change with no frame in between, so the factor, the canvas size and the
    // corners must all follow at the moment they are read.
    engine.screen = {c.w, c.h};
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.scaleFactor(), c.factor, 1e-4) << c.w << "x" << c.h << " match " << c.match;
    ExpectVec(canvas.canvasSize(), {c.w / c.factor, c.h / c.factor}, "canvas size");
    // An overlay canvas's world is the screen: the top-right rect ends at the screen's corner.
    Vec3 corners[4];
    corner.GetWorldCorners(corners);
    ExpectVec(Vec2(corners[2]), {static_cast<float>(c.w), static_cast<float>(c.h)}, "top-right corner");
    // Without a camera the world point is already the screen point.
    ExpectVec(WorldToScreenPoint(nullptr, corners[2]), {static_cast<float>(c.w), static_cast<float>(c.h)}, "on screen");
  }
}

TEST_F(RectMath, CameraCanvasFillsTheViewAtItsPlaneDistance) {
  GameObject& camObj = scene->CreateObject("Camera");
  auto* cam = camObj.AddComponent<Camera>();
  // The camera is moved and turned so that a canvas placed without regard to its pose would fail.
  camObj.transform().SetPosition({1, 2, 3});
  camObj.transform().SetEulerAngles({10, 30, 0});
  Canvas& canvas = MakeCanvas("Canvas");
  canvas.renderMode = RenderMode::ScreenSpaceCamera;
  canvas.worldCamera = cam;
  canvas.planeDistance = 5;
  // Anchor, pivot and position are all zero, so its world position is exactly the canvas's
  // bottom-left corner.
  RectTransform& bl = MakeRect("BottomLeft", canvas.gameObject(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100});
  RectTransform& mid = MakeRect("Middle", canvas.gameObject(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100});
  Start();
  EXPECT_EQ(canvas.eventCamera(), cam);
  ExpectVec(WorldToScreenPoint(cam, bl.worldPosition()), {0, 0}, "bottom-left corner of the screen");
  ExpectVec(WorldToScreenPoint(cam, mid.worldPosition()), {960, 540}, "screen centre");
  // z is the depth in front of the camera, which must equal planeDistance.
  EXPECT_NEAR(cam->WorldToScreenPoint(mid.worldPosition()).z, 5, 1e-3);
  Vec2 local;
  ASSERT_TRUE(ScreenPointToLocalPointInRectangle(mid, {1000, 560}, cam, local));
  ExpectVec(local, {40, 20}, "local point through the camera");  // scale factor 1: one unit per pixel
  EXPECT_TRUE(RectangleContainsScreenPoint(mid, {1000, 560}, cam));
  // The rect reaches 50 px either side of x = 960: 1000 is inside, 1100 is not.
  EXPECT_FALSE(RectangleContainsScreenPoint(mid, {1100, 560}, cam));
  // The same rect tested as if it were on an overlay misses.
  EXPECT_FALSE(RectangleContainsScreenPoint(mid, {1000, 560}, nullptr));
}

TEST_F(RectMath, LayoutFollowsAnimatedFieldsAfterAFrame) {
  Canvas& canvas = MakeCanvas("Canvas");
  RectTransform& rt = MakeRect("R", canvas.gameObject(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {10, 10});
  Start();
  const ComponentType* type = registry.Find("RectTransform");
  ASSERT_TRUE(type);
  // Writes go through the registered setters, found by component and field name, as an animation
  // would make them. The position is an offset from the screen centre: 960 + 100 = 1060.
  type->FindAnimatable("anchoredPosition.x")->set(rt, 100);
  type->FindAnimatable("sizeDelta.y")->set(rt, 40);
  ASSERT_TRUE(engine.Frame(1.0f / 60));
  EXPECT_NEAR(rt.transform().position().x, 1060, 1e-3);  // the frame's layout pass moved the transform
  EXPECT_NEAR(rt.rect().height, 40, 1e-3);
  for (const char* name : {"Image", "Text", "RawImage"})
    for (const char* ch : {"color.r", "color.g", "color.b", "color.a", "alpha"})
      EXPECT_TRUE(registry.Find(name)->FindAnimatable(ch)) << name << " " << ch;
  // Lookups are by string, so renaming a field or its channel breaks them at run time, not at
  // compile time.
  EXPECT_TRUE(registry.Find("Slider")->FindAnimatable("value"));
}

// What an on-screen stick and a look-drag area compute: a rectangle's
// centre on the screen, pixel offsets in canvas units, and a screen point
// in the canvas's own units; the same for an overlay and a camera canvas.
TEST_F(RectMath, ScreenAndCanvasUnitsAgreeAtAnyResolution) {
  // Set before the canvases are used: 3840 / 1920 and 2160 / 1080 are both 2, so the match setting
  // plays no part.
  engine.screen = {3840, 2160};  // scale factor 2
  GameObject& camObj = scene->CreateObject("Camera");
  auto* cam = camObj.AddComponent<Camera>();
  camObj.transform().SetEulerAngles({-20, 70, 0});
  Canvas& overlay = MakeCanvas("Overlay");
  Canvas& world = MakeCanvas("World");
  world.renderMode = RenderMode::ScreenSpaceCamera;
  world.worldCamera = cam;
  world.planeDistance = 2;
  RectTransform* sticks[2];
  Canvas* canvases[2] = {&overlay, &world};
  for (int i = 0; i < 2; ++i)
    sticks[i] = &MakeRect("Stick", canvases[i]->gameObject(), {0, 0}, {0, 0}, {.5f, .5f}, {300, 300}, {200, 200});
  Start();
  for (int i = 0; i < 2; ++i) {
    Canvas& c = *canvases[i];
    // Passing each canvas's own event camera lets the same steps below serve both kinds of canvas.
    Camera* ec = c.eventCamera();
    EXPECT_FLOAT_EQ(c.scaleFactor(), 2);
    Vec2 centre = WorldToScreenPoint(ec, sticks[i]->worldPosition());
    // The stick is anchored to the bottom-left corner at 300 units, and 300 x 2 is 600 px.
    ExpectVec(centre, {600, 600}, "stick centre in pixels");
    // A finger 200 px right of the centre is one radius (100 units x 2) away.
    Vec2 radius = sticks[i]->sizeDelta * 0.5f;
    // The radius is in canvas units and the offset in pixels, so the scale factor has to come in:
    // (800 - 600) / (100 x 2) = 1. sizeDelta is the full size here because the anchors coincide.
    Vec2 input = (Vec2(800, 600) - centre) / (radius * c.scaleFactor());
    ExpectVec(input, {1, 0}, "input at the rim");
    // Screen points in canvas units: 100 px is 50 units; the centre is 0.
    Vec2 a, b;
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(c.rectTransform(), {1920, 1080}, ec, a));
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(c.rectTransform(), {2020, 1080}, ec, b));
    ExpectVec(a, {0, 0}, "screen centre on the canvas");
    // Taking the difference cancels the canvas's origin and leaves only the scale: 100 / 2 = 50.
    ExpectVec(b - a, {50, 0}, "100 px in canvas units");
  }
}

TEST_F(RectMath, DrawListIsBackToFrontWithWorldMatrices) {
  GameObject& camObj = scene->CreateObject("Camera");
  auto* cam = camObj.AddComponent<Camera>();
  // Order 50 is the highest here, yet this canvas is expected first in the list: camera canvases
  // are drawn behind overlays whatever their order.
  Canvas& world = MakeCanvas("World", 50);
  world.renderMode = RenderMode::ScreenSpaceCamera;
  world.worldCamera = cam;
  Canvas& hud = MakeCanvas("Hud", 1);
  Canvas& menu = MakeCanvas("Menu", 0);
  MakeImage("InWorld", world.gameObject(), {0, 0}, {10, 10}, false);
  GameObject& back = MakeImage("HudBack", hud.gameObject(), {0, 0}, {10, 10}, false);
  GameObject& front = MakeImage("HudFront", back, {5, 0}, {10, 10}, false);
  // The turn makes the matrix check below cover a rotated child as well as plain offsets.
  front.transform().SetLocalEulerAngles({0, 0, 30});
  MakeImage("MenuItem", menu.gameObject(), {0, 0}, {10, 10}, false);
  GameObject& hidden = MakeImage("Hidden", menu.gameObject(), {0, 0}, {10, 10}, false);
  Start();
  // Hidden after Start() with no frame run, so CollectGraphics must look at the active state when
  // it is called.
  hidden.SetActive(false);
  std::vector<EventSystem::DrawItem> items;
  events().CollectGraphics(items);
  std::vector<std::string> names;
  for (const auto& it : items) {
    names.push_back(it.graphic->gameObject().name());
    // The composed matrix agrees with the transform's own.
    Mat4 m = it.graphic->transform().localToWorld();
    // Matrices are indexed by column first, then row.
    for (int col = 0; col < 4; ++col)
      for (int row = 0; row < 4; ++row) EXPECT_NEAR(it.world[col][row], m[col][row], 1e-3) << names.back();
  }
  // Overlays follow in rising order, Menu (0) before Hud (1), and within a canvas a parent comes
  // before its child, so HudFront is drawn over HudBack.
  EXPECT_EQ(names, (std::vector<std::string>{"InWorld", "MenuItem", "HudBack", "HudFront"}));
  EXPECT_EQ(items[0].canvas, &world);
  EXPECT_FLOAT_EQ(items[3].width, 10);
}

}  // namespace
}  // namespace ky::test
