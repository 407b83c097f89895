// A canvas: the root of a UI tree. It sizes its own RectTransform to the
// screen in canvas units and places it:
//  - ScreenSpaceOverlay: world space is screen pixels (origin bottom-left),
//    drawn over everything;
//  - ScreenSpaceCamera: a plane `planeDistance` in front of `worldCamera`
//    that exactly fills its view (with no camera it behaves as an overlay).
// Scale factor: the screen is compared with the 1920x1080 reference by
// width and by height and the two ratios are blended in log space by
// matchWidthOrHeight (0 = width only, 1 = height only, default 0.5), so a
// 1920x1080 screen gives 1 and a 3840x2160 screen gives 2 whatever the blend.
// A root canvas's rectangle is the screen's safe area (Engine::Screen::
// safeArea): anything anchored to its edges stays clear of a notch, a
// rounded corner or a home bar; an image that fills the rectangle is drawn
// and takes touches out to the screen's edges (see touch_rules.h).
// Canvases draw and take pointers by mode (overlays first), then by
// sortingOrder (higher on top). A canvas below another canvas is part of
// the outer canvas's tree and is placed like any rectangle; disabling it
// hides its subtree from drawing and pointers.
#pragma once
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace ky {

class Camera;
class RectTransform;
class ComponentRegistry;

enum class RenderMode : std::uint8_t { ScreenSpaceOverlay, ScreenSpaceCamera };

class Canvas : public Component {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Camera* worldCamera = nullptr;
  float planeDistance = 100;
  int sortingOrder = 0;
  Vec2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0.5f;

  // Screen pixels per canvas unit.
  float scaleFactor() const;
  // The canvas's size in canvas units (the safe area's size / scale factor).
  Vec2 canvasSize() const;
  // The safe area's insets in canvas units: left, right, top, bottom.
  Vec4 safeInsets() const;
  // True when no canvas is above this one.
  bool isRootCanvas() const;
  // The outermost canvas this one belongs to.
  Canvas* rootCanvas();
  // The camera pointer events go through: worldCamera for a camera canvas, else none.
  Camera* eventCamera() const;
  // True when the canvas takes part in drawing and hit testing.
  bool isLive() const { return isActiveAndEnabled(); }

  // Sizes and places a root canvas's rectangle for the current screen.
  void Place();
  // The canvas's own RectTransform (added when the object has none).
  RectTransform& rectTransform();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  RectTransform* rect_ = nullptr;
};

}  // namespace ky
