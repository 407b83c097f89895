/*
 * Presses and drags on an on-screen stick, or feeds it key input, and checks the direction it
 * reports and where its handle sits. Touches are given as offsets from the stick's centre in units
 * of its radius. The stick drops an unused axis, compares the rest with its dead zone, turns it
 * into a unit vector and optionally snaps it. Pointer events take effect at once, while keys are
 * taken up when a frame runs. A pause releases the stick, and keys held through it are ignored
 * until they have been let go.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/joystick.h"
#include "game_fixture.h"
#include "platform/input/virtual_input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/view/camera.h"

namespace ky::test {
namespace {

// The background's centre on the 1920x1080 screen, and its radius.
constexpr Vec2 kCentre{250, 250};
// In pixels, so the default dead zone of 0.2 ends 20 pixels from the centre.
constexpr float kRadius = 100;

class JoystickTest : public GameTest {
 protected:
  void SetUp() override {
    Load("joystick");
    Frames(1);
  }
  FloatingJoystick& stick() { return Get<FloatingJoystick>("UI/Joystick"); }
  RectTransform& handle() { return Get<RectTransform>("UI/Joystick/Background/Handle"); }
  float BackgroundAlpha() { return Get<Image>("UI/Joystick/Background").color.a; }
  float HandleAlpha() { return Get<Image>("UI/Joystick/Background/Handle").color.a; }
  // Presses the centre and drags to an offset from it in background radii
  // (a press alone when the offset is zero).
  void Press(Vec2 radii) {
    events().PointerDown(0, kCentre);
    // Without a move the press stays at the exact centre, inside the dead zone, so the finger
    // holds the stick but gives no direction.
    if (radii != Vec2(0, 0)) MoveTo(radii);
  }
  void MoveTo(Vec2 radii) { events().PointerMove(0, kCentre + radii * kRadius); }
  // Measured clockwise from straight up, hence sine for x and cosine for y: 90 gives right and -30
  // gives up and to the left. The default length of half a radius lies beyond the dead zone.
  static Vec2 AtAngleFromUp(float degrees, float length = 0.5f) {
    float r = glm::radians(degrees);
    return {std::sin(r) * length, std::cos(r) * length};
  }
};

TEST_F(JoystickTest, StartUpCentresTheHandleShowsTheStickAndStoresAbsoluteValues) {
  EXPECT_TRUE(Obj("UI/Joystick/Background").activeSelf());
  EXPECT_EQ(Get<RectTransform>("UI/Joystick/Background").pivot, Vec2(0.5f, 0.5f));
  EXPECT_EQ(handle().anchorMin, Vec2(0.5f, 0.5f));
  EXPECT_EQ(handle().anchorMax, Vec2(0.5f, 0.5f));
  EXPECT_EQ(handle().pivot, Vec2(0.5f, 0.5f));
  EXPECT_EQ(handle().anchoredPosition, Vec2(0, 0));
  EXPECT_FLOAT_EQ(stick().DeadZone(), 0.2f);
  // The sign is dropped on storing, so -0.5 reads back as 0.5.
  stick().SetHandleRange(-0.5f);
  EXPECT_FLOAT_EQ(stick().HandleRange(), 0.5f);
}

TEST_F(JoystickTest, AStickOutsideACanvasSaysSoAtStartUp) {
  // Nothing is done here because the message was already logged while SetUp loaded the scene and
  // ran its first frame.
  EXPECT_TRUE(log.Contains("The Joystick is not placed inside a canvas"));
}

struct DeflectionCase {
  Vec2 radii;       // press offset from the centre
  Vec2 expected;    // input
  float handleRange;
};
class Deflection : public JoystickTest, public ::testing::WithParamInterface<DeflectionCase> {};

TEST_P(Deflection, GivesAUnitVectorBeyondTheDeadZoneAndPutsTheHandleOnItsRange) {
  const DeflectionCase c = GetParam();
  // Changed after start-up and before the press, since the handle is placed when the pointer event
  // arrives.
  stick().handleRange = c.handleRange;
  Press(c.radii);
  EXPECT_NEAR(stick().Horizontal(), c.expected.x, 1e-5);
  EXPECT_NEAR(stick().Vertical(), c.expected.y, 1e-5);
  Vec2 h = handle().anchoredPosition;
  // The handle follows the shaped direction and not the finger. With (0, -1) and a range of 0.5 it
  // sits 50 pixels below the centre, though the finger is only 21 away.
  EXPECT_NEAR(h.x, c.expected.x * kRadius * c.handleRange, 1e-3);
  EXPECT_NEAR(h.y, c.expected.y * kRadius * c.handleRange, 1e-3);
}

// The dead zone includes its edge: 0.2 gives nothing and 0.21 gives full deflection. (3, 4) has
// length 5, so it becomes (0.6, 0.8).
INSTANTIATE_TEST_SUITE_P(
    Offsets, Deflection,
    ::testing::Values(DeflectionCase{{0, 0}, {0, 0}, 1},                    // the very centre
                      DeflectionCase{{0.2f, 0}, {0, 0}, 1},                 // on the dead zone
                      DeflectionCase{{0.1f, -0.1f}, {0, 0}, 1},             // inside it
                      DeflectionCase{{0.21f, 0}, {1, 0}, 1},                // just beyond: full
                      DeflectionCase{{0, -0.21f}, {0, -1}, 0.5f},           // handle on half the radius
                      DeflectionCase{{3, 4}, {0.6f, 0.8f}, 1},              // far outside the rim
                      DeflectionCase{{-0.3f, 0.3f}, {-0.70710678f, 0.70710678f}, 1}));

TEST_F(JoystickTest, DraggingUpdatesTheInputAndReleasingCentresAndFadesTheStick) {
  Press({0, 0.5f});
  EXPECT_FLOAT_EQ(BackgroundAlpha(), 1);
  EXPECT_FLOAT_EQ(HandleAlpha(), 1);
  MoveTo({-0.5f, 0});
  EXPECT_EQ(stick().Direction(), Vec2(-1, 0));
  MoveTo({0.05f, 0});  // back inside the dead zone
  EXPECT_EQ(stick().Direction(), Vec2(0, 0));
  // Moved out again first, so that the release has a direction and a handle offset to clear.
  MoveTo({0.5f, 0});
  events().PointerUp(0, kCentre + Vec2(50, 0));
  EXPECT_EQ(stick().Direction(), Vec2(0, 0));
  EXPECT_EQ(handle().anchoredPosition, Vec2(0, 0));
  EXPECT_FLOAT_EQ(BackgroundAlpha(), 0.25f);
  EXPECT_FLOAT_EQ(HandleAlpha(), 0.25f);
  EXPECT_TRUE(Obj("UI/Joystick/Background").activeInHierarchy()) << "faded, not hidden";
}

// Desktop keys push the same stick through the same shaping, and a finger
// on the stick takes over from them.
TEST_F(JoystickTest, KeysPushTheStickWhenNoFingerHoldsIt) {
  VirtualInput& keys = *engine.Service<VirtualInput>();
  keys.SetKeyStick({1, 1});
  // The key state is only set above; the stick takes it up during this frame.
  Frames(1);
  EXPECT_NEAR(stick().Horizontal(), std::sqrt(0.5f), 1e-5f) << "a unit vector, like a drag";
  EXPECT_NEAR(stick().Vertical(), std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(glm::length(handle().anchoredPosition), kRadius, 1e-3f) << "the handle sits on the rim";
  Press({-0.5f, 0});
  // The keys still say (1, 1) in this frame, so it shows that they do not overwrite the finger's
  // direction.
  Frames(1);
  EXPECT_FLOAT_EQ(stick().Horizontal(), -1) << "the finger wins while it holds the stick";
  events().PointerUp(0, kCentre);
  keys.SetKeyStick({0, 0});
  // Finger and keys are both let go by now, so this frame must bring the handle back to the
  // centre.
  Frames(1);
  EXPECT_EQ(stick().input(), Vec2(0, 0));
  EXPECT_EQ(handle().anchoredPosition, Vec2(0, 0));
}

TEST_F(JoystickTest, PausingWhileHeldClearsTheInputAtOnce) {
  Press({0.5f, 0.5f});
  ASSERT_NE(stick().Direction(), Vec2(0, 0));
  stick().PauseButton();
  EXPECT_EQ(stick().Direction(), Vec2(0, 0));
  EXPECT_EQ(handle().anchoredPosition, Vec2(0, 0));
  EXPECT_FLOAT_EQ(BackgroundAlpha(), 0.25f);
  // The finger is still down through these frames, but without a move event the stick has nothing
  // new to act on.
  Frames(5);
  EXPECT_EQ(stick().Direction(), Vec2(0, 0)) << "stays released until dragged again";
  // No new press is needed: the next move of the same finger takes the stick up again.
  MoveTo({0.5f, 0});
  EXPECT_EQ(stick().Direction(), Vec2(1, 0));
}

// A key already down when the stick first runs (held through the opening)
// moves nothing until it is let go.
TEST_F(JoystickTest, KeysHeldFromTheStartWaitUntilReleased) {
  VirtualInput& keys = *engine.Service<VirtualInput>();
  keys.SetKeyStick({0, 1});
  // The scene is loaded a second time because the stick from SetUp has already run a frame with no
  // key down. The new one finds the key held on its first frame.
  Load("joystick");
  Frames(2);
  EXPECT_EQ(stick().Direction(), Vec2(0, 0));
  keys.SetKeyStick({0, 0});
  // One frame runs with the keys up, so the stick gets to see the release before the next press.
  Frames(1);
  keys.SetKeyStick({0, 1});
  Frames(1);
  EXPECT_EQ(stick().Direction(), Vec2(0, 1));
}

// A key still held when play resumes moves nothing: the player stands
// until the keys are let go and pressed again.
TEST_F(JoystickTest, KeysHeldThroughAPauseWaitUntilReleased) {
  VirtualInput& keys = *engine.Service<VirtualInput>();
  keys.SetKeyStick({0, 1});
  Frames(1);
  ASSERT_EQ(stick().Direction(), Vec2(0, 1));
  stick().PauseButton();
  Frames(3);  // the pause ends with W still down
  EXPECT_EQ(stick().Direction(), Vec2(0, 0));
  // The wait ends when the keys are back at zero, not when their direction changes, so going from
  // (0, 1) to (1, 0) is still the same hold.
  keys.SetKeyStick({1, 0});  // another key joins: still held, still nothing
  Frames(1);
  EXPECT_EQ(stick().Direction(), Vec2(0, 0));
  keys.SetKeyStick({0, 0});
  Frames(1);
  keys.SetKeyStick({1, 0});
  Frames(1);
  EXPECT_EQ(stick().Direction(), Vec2(1, 0)) << "pressed again after the release";
  // This second pause comes with (1, 0) still held, so the keys are waiting again when the finger
  // presses, and the finger acts without a frame in between.
  stick().PauseButton();
  Press({0, 0.5f});
  EXPECT_EQ(stick().Direction(), Vec2(0, 1)) << "a finger is never kept waiting";
}

TEST_F(JoystickTest, OnACameraCanvasTheCentreIsMeasuredThroughTheCamera) {
  Canvas& canvas = Get<Canvas>("UI");
  canvas.renderMode = RenderMode::ScreenSpaceCamera;
  canvas.worldCamera = &Get<Camera>("Camera");
  canvas.planeDistance = 10;
  Frames(1);
  // The centre is projected through the camera here, since kCentre holds only for the canvas as it
  // was loaded.
  Vec2 centre = events().ScreenPointOf(Get<RectTransform>("UI/Joystick/Background"));
  events().PointerDown(0, centre);
  EXPECT_EQ(stick().Direction(), Vec2(0, 0));
  // 19 and 21 pixels lie on either side of the dead zone's edge at about 20, so a centre or scale
  // that is off by more than a pixel fails one of the checks.
  events().PointerMove(0, centre + Vec2(0, 19));
  EXPECT_EQ(stick().Direction(), Vec2(0, 0));
  events().PointerMove(0, centre + Vec2(0, -21));
  EXPECT_NEAR(stick().Vertical(), -1, 1e-5);
  EXPECT_NEAR(stick().Horizontal(), 0, 1e-5);
}

struct AxisCase {
  AxisOptions axes;
  Vec2 radii;
  Vec2 expected;
};
class Axes : public JoystickTest, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(Axes, OneAxisOptionsReportOnlyThatAxis) {
  const AxisCase c = GetParam();
  stick().axisOptions = c.axes;
  // The unused axis is dropped before the length is taken: (0.4, 0.4) becomes (0.4, 0) and then
  // (1, 0), not 0.707.
  Press(c.radii);
  EXPECT_NEAR(stick().Horizontal(), c.expected.x, 1e-5);
  EXPECT_NEAR(stick().Vertical(), c.expected.y, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Options, Axes,
                         ::testing::Values(AxisCase{AxisOptions::Horizontal, {0.4f, 0.4f}, {1, 0}},
                                           AxisCase{AxisOptions::Horizontal, {-0.4f, -0.4f}, {-1, 0}},
                                           AxisCase{AxisOptions::Vertical, {0.4f, -0.4f}, {0, -1}},
                                           // the dead zone applies after the other axis is dropped
                                           AxisCase{AxisOptions::Horizontal, {0.1f, 0.9f}, {0, 0}}));

struct SnapCase {
  AxisOptions axes;
  bool snapX, snapY;
  float degreesFromUp;
  Vec2 expected;
};
class Snapping : public JoystickTest, public ::testing::WithParamInterface<SnapCase> {};

// An axis that is not snapped keeps its share of the unit vector, so 30 degrees with only x
// snapped gives (1, 0.866), which is longer than 1.
TEST_P(Snapping, SnapsToMinusOneZeroOrOneByTheAngleFromUp) {
  const SnapCase c = GetParam();
  stick().axisOptions = c.axes;
  stick().snapX = c.snapX;
  stick().snapY = c.snapY;
  // Two radii out is far beyond the dead zone, so only the angle decides the result.
  Press(AtAngleFromUp(c.degreesFromUp, 2));
  EXPECT_NEAR(stick().Horizontal(), c.expected.x, 1e-5);
  EXPECT_NEAR(stick().Vertical(), c.expected.y, 1e-5);
}

const float kSin30 = 0.5f, kCos30 = 0.8660254f;
// The sideways share at 80 degrees is sin 80 = cos 10, and at 60 degrees it is sin 60 = cos 30, so
// the cosines serve both axes.
const float kSin10 = 0.17364818f, kCos10 = 0.98480775f;
// The angle matters only while both axes are in use. At 10 degrees x snaps to 0 with both, but to
// 1 when the stick is horizontal only.
INSTANTIATE_TEST_SUITE_P(
    Angles, Snapping,
    ::testing::Values(SnapCase{AxisOptions::Both, true, false, 10, {0, kCos10}},      // near up: no sideways
                      SnapCase{AxisOptions::Both, true, false, 30, {1, kCos30}},      // 30 degrees right
                      SnapCase{AxisOptions::Both, true, false, -30, {-1, kCos30}},    // 30 degrees left
                      SnapCase{AxisOptions::Both, true, false, 170, {0, -kCos10}},    // near down
                      SnapCase{AxisOptions::Both, false, true, 80, {kCos10, 0}},      // near sideways
                      SnapCase{AxisOptions::Both, false, true, 60, {kCos30, 1}},
                      SnapCase{AxisOptions::Both, true, true, 30, {1, 1}},
                      SnapCase{AxisOptions::Horizontal, true, false, 10, {1, 0}},     // one axis: by sign
                      SnapCase{AxisOptions::Vertical, false, true, 170, {0, -1}}));

}  // namespace
}  // namespace ky::test
