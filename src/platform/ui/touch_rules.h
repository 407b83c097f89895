// What a thumb and an eye need from the UI on a phone, in points (CSS
// pixels: Engine::Screen::pixelsPerPoint screen pixels each):
//  - a touch target's hit area is at least kMinTouchPoints across and down
//    (the hit testing grows a smaller control's area about its centre, so
//    a small drawing still takes a thumb), and two targets' hit areas are at
//    least kMinTouchGapPoints apart;
//  - a text is at least kMinTextPoints tall;
//  - every control and text lies inside the screen's safe area (the canvas
//    places its rectangle there; an image that fills that rectangle is
//    drawn out to the screen's edges, so a fade or a dimming panel leaves no
//    strip under a notch).
// A canvas unit is scaleFactor() / pixelsPerPoint points; the smallest
// landscape phone screen the game is laid out for, 640x360 points, gives
// 1/3 of a point per unit, so on the 1920x1080 reference a target is at
// least kMinTouchUnits, a gap kMinTouchGapUnits and a text kMinTextUnits.
#pragma once
#include "platform/core/math.h"

namespace ky {

class GameObject;
class Canvas;

inline constexpr float kMinTouchPoints = 44;
inline constexpr float kMinTouchGapPoints = 8;
inline constexpr float kMinTextPoints = 12;

// The same on the reference canvas at the smallest screen (3 units a point).
inline constexpr float kUnitsPerPointAtSmallest = 3;
inline constexpr float kMinTouchUnits = kMinTouchPoints * kUnitsPerPointAtSmallest;       // 132
inline constexpr float kMinTouchGapUnits = kMinTouchGapPoints * kUnitsPerPointAtSmallest;  // 24
inline constexpr float kMinTextUnits = kMinTextPoints * kUnitsPerPointAtSmallest;          // 36

// True when pointer events on the object do something of their own: it
// carries a component that takes a press, a click or a drag (a button, a
// slider, a stick, a drag area, a pointer trigger). Its raycast-target
// graphics are touch targets and get the least hit area.
bool IsTouchTarget(const GameObject& object);

// The least hit area, in screen pixels, on the canvas's screen.
float MinTouchPixels(const Canvas& canvas);

// For a drawing on the overlay canvas `root` with these world corners
// (screen pixels: bottom-left, top-left, top-right, bottom-right): when
// they cover the canvas's safe area and the screen has insets, moves them
// out to the screen's edges and returns true.
bool BleedToScreen(const Canvas& root, Vec3 corners[4]);

}  // namespace ky
