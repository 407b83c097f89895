// UI rectangles. A RectTransform places its object's rectangle inside its
// parent's rectangle: the anchors (anchorMin, anchorMax, fractions of the
// parent rectangle) give a reference area, sizeDelta adds to its size, the
// pivot (fraction of the own rectangle) is the point anchoredPosition puts
// relative to the anchors' reference point. The object's transform keeps
// its rotation and scale; its local x and y are driven by the rectangle
// (z is left as set). The root of a canvas is sized and placed by its
// Canvas. Units are canvas units (pixels / scale factor); an overlay
// canvas's world space is screen pixels.
#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace ky {

class Camera;
class Canvas;
class ComponentRegistry;

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vec2 min() const { return {x, y}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Half-open on the far edges, like pixel coverage.
  bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  // The rectangle in its own local space (the pivot at the origin).
  Rect rect() const;
  // The rectangle for a parent rectangle of `parentSize`.
  Rect RectIn(Vec2 parentSize) const {
    Vec2 size = parentSize * (anchorMax - anchorMin) + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  }
  // The pivot's local x, y inside a parent rectangle `parent`.
  Vec2 PivotPositionIn(const Rect& parent) const {
    return parent.min() + parent.size() * (anchorMin + (anchorMax - anchorMin) * pivot) + anchoredPosition;
  }
  // The rectangle placed in the parent's space (by the anchors and the
  // anchored position; the object's own rotation and scale not applied).
  Rect rectInParentSpace() const {
    Rect r = rect();
    Vec2 p = LocalPivotPosition();
    return {p.x + r.x, p.y + r.y, r.width, r.height};
  }
  // The parent's RectTransform, or nullptr.
  RectTransform* parentRect() const;
  // Size of the parent's rectangle (zero without one).
  Vec2 parentSize() const;

  // Writes the local x, y that the anchors give into the transform, the
  // parent chain first (and places the canvas at the root).
  void SyncTransform();
  // Local x, y of the pivot in the parent's space for the current values.
  Vec2 LocalPivotPosition() const;
  // World position of the pivot (after syncing).
  Vec3 worldPosition();
  // World corners: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vec3 out[4]);
  // Local corners in the same order.
  void GetLocalCorners(Vec3 out[4]) const;
  // Local-to-world matrix after syncing.
  Mat4 localToWorld();

  // Sets the size along x (axis 0) or y (axis 1), keeping the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);
  // Nearest canvas on this object or above.
  Canvas* canvas() const;
};

// Screen-point conversions (screen pixels, origin bottom-left). `camera` is
// the canvas's camera for a camera canvas, nullptr for an overlay canvas.

// The point of the rectangle's plane under `screen`, in the rectangle's
// local space. False when the plane cannot be hit (edge-on, or behind the camera).
bool ScreenPointToLocalPointInRectangle(RectTransform& rect, Vec2 screen, const Camera* camera, Vec2& local);
// The same point in world space.
bool ScreenPointToWorldPointInRectangle(RectTransform& rect, Vec2 screen, const Camera* camera, Vec3& world);
// True when `screen` falls inside the rectangle.
bool RectangleContainsScreenPoint(RectTransform& rect, Vec2 screen, const Camera* camera);
// A world point on the screen: through the camera, or straight (overlay).
Vec2 WorldToScreenPoint(const Camera* camera, Vec3 world);

// Local point inside a rectangle with world matrix `m` (the shared core of
// the conversions above, also used by hit testing).
bool ScreenPointToLocal(const Mat4& worldToLocal, Vec2 screen, const Camera* camera, Vec2& local);

}  // namespace ky
