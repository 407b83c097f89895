// The scene's UI system: it keeps the live canvases, lays the UI out after
// every frame (canvas placement, enabled TextSizeFitters, rectangle
// positions) and routes raw pointer input to UI elements.
//
// The input layer calls PointerDown / PointerMove / PointerUp with a pointer
// id (kMousePointerId for the mouse, 0, 1, ... for fingers) and a screen
// position in pixels (origin bottom-left). Each pointer is routed to the
// topmost raycast-target Graphic under it: overlay canvases before camera
// canvases, then higher sortingOrder, then later in the tree (drawn later);
// hidden objects, disabled graphics and disabled canvases are skipped.
// Per pointer it sends: enter/exit as it moves over and off elements (a
// finger lifting exits), down to the nearest handler upward from the hit,
// begin drag once it has moved dragThreshold() pixels from where it went
// down (at once for a handler that opts out of the threshold), drag on
// every move while dragging, and on release: up to the object that took the
// down, click when it is released over that same object with no drag, end
// drag to the dragged object. A drag that leaves its element keeps going
// to it. Every kind of event goes to the nearest object (the hit element or
// an ancestor) that has an active handler for it. A touch target's hit area
// is at least the least touch size, and an image that fills its canvas's
// safe area takes pointers out to the screen's edges (touch_rules.h).
#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "platform/core/scene.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"

namespace ky {

class Canvas;
class Graphic;
class RectTransform;
class TextSizeFitter;

class EventSystem : public SceneSystem {
 public:
  static constexpr int kMaxPointers = 16;

  explicit EventSystem(Scene& scene) : scene_(scene) {}
  // The scene's event system, added on first use.
  static EventSystem& Of(Scene& scene);

  // Raw input (from the input layer, or from tests). Pointer ids: any
  // negative id is the mouse (kMousePointerId), 0 and up are fingers.
  // A pointer went down at `screen`.
  void PointerDown(int pointerId, Vec2 screen);
  // A pointer moved (the mouse may move without being down).
  void PointerMove(int pointerId, Vec2 screen);
  // A pointer was released at `screen`.
  void PointerUp(int pointerId, Vec2 screen);
  // Releases every pointer that is down where it is (focus lost, pause).
  void ReleaseAll();
  // Number of fingers on the screen; the mouse counts as none.
  int touchCount() const;
  // State of a pointer that is down (nullptr if it is not).
  const PointerEventData* pointer(int pointerId) const;

  // Pixels a pointer must move before a drag begins: dragThresholdPixels
  // when set, else 10 pixels per 1080 of the screen's shorter side, so the
  // same finger movement counts on any screen density.
  float dragThreshold() const;
  float dragThresholdPixels = 0;

  // The control last pressed (a Button or Slider's object), or nullptr.
  GameObject* selected() const { return selected_; }
  void SetSelected(GameObject* o) { selected_ = o; }

  // Hit testing, headless.
  // The topmost raycast target under `screen` (its object), or nullptr;
  // *camera gets the event camera of its canvas.
  GameObject* Raycast(Vec2 screen, Camera** camera = nullptr);
  // The screen point of a fraction of a rectangle (0.5, 0.5 is its centre).
  Vec2 ScreenPointOf(RectTransform& rect, Vec2 fraction = {0.5f, 0.5f});
  // Presses and releases pointer `pointerId` at `screen`.
  void Tap(Vec2 screen, int pointerId = 0);
  // Taps the centre of the object's rectangle; true when the object (or
  // something inside it) was the element hit there.
  bool TapObject(GameObject& object, int pointerId = 0);
  // True when a tap at the centre of the object's rectangle would reach it
  // (or something inside it): shown, on a live canvas, not covered.
  bool CanTap(GameObject& object);
  // Taps the object at a scene path ("Canvas/Menu/Start"); false when there
  // is no such object or something else covers it.
  bool TapPath(std::string_view path, int pointerId = 0);
  // Presses at `from`, moves in `steps` equal moves to `to`, releases.
  void Drag(Vec2 from, Vec2 to, int steps = 4, int pointerId = 0);

  // Lays out every live canvas now (the frame loop does it after each frame).
  void UpdateLayout();
  const std::vector<Canvas*>& canvases() const { return canvases_; }
  // Canvases in hit-testing order, topmost first.
  const std::vector<Canvas*>& SortedCanvases();

  // What the renderer draws, back to front: every live Graphic of every
  // live root canvas (camera canvases first, then overlays; lower
  // sortingOrder first; within a canvas in tree order), with its world
  // matrix and its rectangle in its own local space. `out` is cleared and
  // refilled; its storage is reused, so a steady frame allocates nothing.
  // With `withHitAreas`, each raycast target also gets where it takes
  // pointers (for layout checks; the renderer does not ask).
  struct DrawItem {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;  // the root canvas
    Mat4 world{1};
    float x = 0, y = 0, width = 0, height = 0;  // the drawn rectangle (local space)
    Rect hit;  // where it takes pointers (local space), with `withHitAreas`
  };
  void CollectGraphics(std::vector<DrawItem>& out, bool withHitAreas = false);

  // Bookkeeping for the components (their enable and disable hooks).
  void AddCanvas(Canvas* c);
  void RemoveCanvas(Canvas* c);
  void AddFitter(TextSizeFitter* f);
  void RemoveFitter(TextSizeFitter* f);

  void AfterFrame(float dt) override;
  void SceneLoaded() override { UpdateLayout(); }

 private:
  struct PointerState {
    bool used = false;
    PointerEventData data;
    bool useThreshold = true;
  };
  PointerState* Find(int id);
  PointerState& Get(int id);
  void UpdateHover(PointerState& st, GameObject* hit, Camera* cam);
  void ForgetDestroyed();

  Scene& scene_;
  std::vector<Canvas*> canvases_, sorted_;
  std::vector<TextSizeFitter*> fitters_;
  std::array<PointerState, kMaxPointers> pointers_{};
  GameObject* selected_ = nullptr;
};

}  // namespace ky
