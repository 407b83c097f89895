#include "platform/ui/event_system.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/touch_rules.h"
#include "platform/ui/ui_text.h"
#include "platform/view/camera.h"

namespace ky {

namespace {

// True when the object has a live component implementing I.
template <class I>
bool HasHandler(const GameObject* o) {
  for (const auto& c : o->components())
    if (c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return true;
  return false;
}

// The nearest object from `o` upward with a handler for I.
template <class I>
GameObject* FindHandler(GameObject* o) {
  for (; o; o = o->parent())
    if (HasHandler<I>(o)) return o;
  return nullptr;
}

// Calls `fn` on every live I of `o`; true when there was one.
template <class I, class F>
bool Execute(GameObject* o, F&& fn) {
  if (!o) return false;
  bool any = false;
  const auto& comps = o->components();
  for (std::size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (!c->isActiveAndEnabled()) continue;
    if (auto* h = dynamic_cast<I*>(c)) {
      fn(*h);
      any = true;
    }
  }
  return any;
}

bool IsAncestorOrSelf(const GameObject* ancestor, const GameObject* o) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

// Writes the local x, y the anchors give into the object's transform.
void SyncPosition(Transform& t, Vec2 lp) {
  Vec3 cur = t.localPosition();
  if (cur.x != lp.x || cur.y != lp.y) t.SetLocalPosition({lp.x, lp.y, cur.z});
}

// An element's rectangle within its parent's (its own when it is a tree's
// root; empty without a RectTransform), with its transform synced to where
// the anchors put it.
Rect PlaceRect(const RectTransform* rt, Transform& t, const Rect* parentRect) {
  if (!rt) return Rect{};
  if (!parentRect) return rt->rect();
  Rect r = rt->RectIn(parentRect->size());
  SyncPosition(t, rt->PivotPositionIn(*parentRect));
  return r;
}

// The RectTransform of an object and its first live raycast-target Graphic,
// in one pass over its components. *off is set for an object with a
// disabled Canvas: a canvas switched off hides its whole tree.
RectTransform* Scan(const GameObject& o, Graphic** target, bool* off) {
  RectTransform* rt = nullptr;
  *off = false;
  for (const auto& c : o.components()) {
    Component* p = c.get();
    if (typeid(*p) == typeid(RectTransform)) {
      rt = static_cast<RectTransform*>(p);
    } else if (typeid(*p) == typeid(Canvas)) {
      *off = !p->enabled();
    } else if (target && !*target) {
      auto* g = dynamic_cast<Graphic*>(p);
      if (g && g->raycastTarget && g->isActiveAndEnabled()) *target = g;
    }
  }
  return rt;
}

// Where an element sits in its root canvas's units, carried down the tree:
// root = off + scl * local, exact while no rotation has been met.
struct Placement {
  Vec2 off{0, 0}, scl{1, 1};
  bool straight = true;

  Placement Child(const Transform& t) const {
    const Vec3 lp = t.localPosition(), ls = t.localScale();
    const Quat q = t.localRotation();
    Placement c;
    c.off = off + scl * Vec2(lp.x, lp.y);
    c.scl = scl * Vec2(ls.x, ls.y);
    c.straight = straight && std::abs(q.x) < 1e-6f && std::abs(q.y) < 1e-6f && std::abs(q.z) < 1e-6f;
    return c;
  }
};

// What a root canvas gives the hit areas of its tree.
struct CanvasFrame {
  float pxPerUnit = 0;  // screen pixels per root unit; 0 through a camera (no least size)
  float minPx = 0;      // the least touch size in screen pixels
  Rect safe;            // the root's rectangle: the safe area, in root units
  Vec4 insets{0};       // the safe area's insets in root units (left, right, top, bottom)

  CanvasFrame(Canvas& c, const Rect& rootRect) : safe(rootRect), insets(c.safeInsets()) {
    if (c.eventCamera()) return;
    pxPerUnit = c.scaleFactor();
    minPx = MinTouchPixels(c);
  }

  // An image that fills the safe area reaches the screen's edges.
  Rect Bled(Rect r, const Placement& p) const {
    if (insets == Vec4(0) || !p.straight || p.scl.x <= 0 || p.scl.y <= 0) return r;
    const float e = 0.5f;
    if (p.off.x + p.scl.x * r.xMin() > safe.xMin() + e || p.off.y + p.scl.y * r.yMin() > safe.yMin() + e ||
        p.off.x + p.scl.x * r.xMax() < safe.xMax() - e || p.off.y + p.scl.y * r.yMax() < safe.yMax() - e)
      return r;
    r.x -= insets.x / p.scl.x;
    r.width += (insets.x + insets.y) / p.scl.x;
    r.y -= insets.w / p.scl.y;
    r.height += (insets.z + insets.w) / p.scl.y;
    return r;
  }

  // A touch target's rectangle grown about its centre to the least size.
  Rect Touch(Rect r, const Placement& p) const {
    const float sx = std::abs(p.scl.x) * pxPerUnit, sy = std::abs(p.scl.y) * pxPerUnit;
    if (!p.straight || sx <= 0 || sy <= 0) return r;
    const float w = std::max(r.width, minPx / sx), h = std::max(r.height, minPx / sy);
    return {r.x - (w - r.width) * 0.5f, r.y - (h - r.height) * 0.5f, w, h};
  }

  // Where a graphic of `o` with rectangle `r` takes pointers.
  Rect HitArea(const GameObject& o, const Graphic& g, const Rect& r, const Placement& p) const {
    Rect h = dynamic_cast<const Text*>(&g) ? r : Bled(r, p);
    return IsTouchTarget(o) ? Touch(h, p) : h;
  }
};

// Depth-first walk of a canvas tree for hit testing. Each element's
// rectangle comes from its parent's (passed down, not recomputed up the
// chain), its transform is synced on the way, and the pointer's ray is
// carried down in each element's local space (inverse translate, rotate,
// scale), so an element costs a few vector operations and no matrix inverse.
struct Walker {
  const CanvasFrame& frame;
  bool checkBehind = false;  // through a camera: a plane behind it cannot be hit
  GameObject* hit = nullptr;

  // `origin` and `dir` are in the parent's space (the object's own for the root).
  void Visit(GameObject& o, Vec3 origin, Vec3 dir, const Rect* parentRect, const Placement& parentPlace, bool isRoot) {
    Graphic* target = nullptr;
    bool off = false;
    RectTransform* rt = Scan(o, &target, &off);
    if (off) return;
    Transform& t = o.transform();
    Rect r = PlaceRect(rt, t, parentRect);
    const Placement place = isRoot ? parentPlace : parentPlace.Child(t);
    if (!isRoot) {
      Vec3 s = t.localScale();
      if (s.x == 0 || s.y == 0 || s.z == 0) return;  // collapsed: nothing inside can be hit
      Quat inv = glm::conjugate(t.localRotation());
      origin = (inv * (origin - t.localPosition())) / s;
      dir = (inv * dir) / s;
    }
    if (rt && target && std::abs(dir.z) > 1e-12f) {
      float d = -origin.z / dir.z;
      if (!(checkBehind && d < 0)) {
        Vec3 p = origin + dir * d;
        if (frame.HitArea(o, *target, r, place).Contains({p.x, p.y})) hit = &o;
      }
    }
    for (GameObject* ch : o.children())
      if (ch->activeSelf()) Visit(*ch, origin, dir, rt ? &r : nullptr, place, false);
  }
};

// Draw-list pass: world matrices composed top-down, graphics in tree order.
void CollectTree(GameObject& o, const Mat4& parentWorld, const Rect* parentRect, const Placement& parentPlace,
                 bool isRoot, Canvas* canvas, const CanvasFrame& frame, bool withHits,
                 std::vector<EventSystem::DrawItem>& out) {
  bool off = false;
  RectTransform* rt = Scan(o, nullptr, &off);
  if (off) return;
  Transform& t = o.transform();
  Rect r = PlaceRect(rt, t, parentRect);
  const Placement place = isRoot ? parentPlace : parentPlace.Child(t);
  Mat4 world = isRoot ? t.localToWorld()
                      : parentWorld * glm::translate(Mat4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                            glm::scale(Mat4(1), t.localScale());
  if (rt)
    for (const auto& c : o.components()) {
      const Component& comp = *c;
      if (typeid(comp) != typeid(RectTransform))
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled()) {
          const Rect drawn = dynamic_cast<Text*>(g) ? r : frame.Bled(r, place);
          EventSystem::DrawItem item{g, canvas, world, drawn.x, drawn.y, drawn.width, drawn.height, {}};
          if (withHits && g->raycastTarget) item.hit = frame.HitArea(o, *g, r, place);
          out.push_back(item);
        }
    }
  for (GameObject* ch : o.children())
    if (ch->activeSelf()) CollectTree(*ch, world, rt ? &r : nullptr, place, false, canvas, frame, withHits, out);
}

// Layout pass: syncs every rectangle's transform, top-down.
void SyncTree(GameObject& o, const Rect* parentRect) {
  bool off = false;
  RectTransform* rt = Scan(o, nullptr, &off);
  Rect r = PlaceRect(rt, o.transform(), parentRect);
  for (GameObject* ch : o.children())
    if (ch->activeSelf()) SyncTree(*ch, rt ? &r : nullptr);
}

}  // namespace

EventSystem& EventSystem::Of(Scene& scene) {
  if (auto* es = scene.GetSystem<EventSystem>()) return *es;
  return static_cast<EventSystem&>(scene.AddSystem(std::make_unique<EventSystem>(scene)));
}

void EventSystem::AddCanvas(Canvas* c) {
  if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}
void EventSystem::RemoveCanvas(Canvas* c) { std::erase(canvases_, c); }
void EventSystem::AddFitter(TextSizeFitter* f) {
  if (std::find(fitters_.begin(), fitters_.end(), f) == fitters_.end()) fitters_.push_back(f);
}
void EventSystem::RemoveFitter(TextSizeFitter* f) { std::erase(fitters_, f); }

const std::vector<Canvas*>& EventSystem::SortedCanvases() {
  sorted_.clear();
  for (Canvas* c : canvases_)
    if (c->isRootCanvas()) sorted_.push_back(c);
  // Insertion sort: stable, and unlike std::stable_sort it needs no buffer.
  auto above = [](const Canvas* a, const Canvas* b) {
    bool ao = a->eventCamera() == nullptr, bo = b->eventCamera() == nullptr;
    if (ao != bo) return ao;  // overlays are drawn over camera canvases
    return a->sortingOrder > b->sortingOrder;
  };
  for (std::size_t i = 1; i < sorted_.size(); ++i)
    for (std::size_t j = i; j > 0 && above(sorted_[j], sorted_[j - 1]); --j) std::swap(sorted_[j], sorted_[j - 1]);
  return sorted_;
}

void EventSystem::UpdateLayout() {
  for (Canvas* c : canvases_)
    if (c->isRootCanvas()) c->Place();
  for (TextSizeFitter* f : fitters_) {
    f->SetLayoutHorizontal();
    f->SetLayoutVertical();
  }
  for (Canvas* c : canvases_)
    if (c->isRootCanvas()) SyncTree(c->gameObject(), nullptr);
}

void EventSystem::AfterFrame(float) { UpdateLayout(); }

void EventSystem::CollectGraphics(std::vector<DrawItem>& out, bool withHitAreas) {
  out.clear();
  const std::vector<Canvas*>& order = SortedCanvases();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Canvas* c = *it;
    c->Place();
    const CanvasFrame frame(*c, c->rectTransform().rect());
    CollectTree(c->gameObject(), Mat4(1), nullptr, Placement{}, true, c, frame, withHitAreas, out);
  }
}

GameObject* EventSystem::Raycast(Vec2 screen, Camera** camera) {
  for (Canvas* c : SortedCanvases()) {
    c->Place();
    Camera* cam = c->eventCamera();
    Vec3 origin{screen.x, screen.y, 0}, dir{0, 0, 1};
    if (cam) {
      Ray ray = cam->ScreenPointToRay(screen);
      origin = ray.origin;
      dir = ray.direction;
    }
    Mat4 toLocal = glm::inverse(c->transform().localToWorld());
    const CanvasFrame frame(*c, c->rectTransform().rect());
    Walker w{frame};
    w.checkBehind = cam != nullptr;
    w.Visit(c->gameObject(), Vec3(toLocal * Vec4(origin, 1)), Vec3(toLocal * Vec4(dir, 0)), nullptr, Placement{}, true);
    if (w.hit) {
      if (camera) *camera = cam;
      return w.hit;
    }
  }
  if (camera) *camera = nullptr;
  return nullptr;
}

float EventSystem::dragThreshold() const {
  if (dragThresholdPixels > 0) return dragThresholdPixels;
  const Engine::Screen& s = scene_.engine().screen;
  float shorter = static_cast<float>(std::min(s.width, s.height));
  return std::max(1.0f, 10.0f * shorter / 1080.0f);
}

EventSystem::PointerState* EventSystem::Find(int id) {
  for (auto& p : pointers_)
    if (p.used && p.data.pointerId == id) return &p;
  return nullptr;
}

EventSystem::PointerState& EventSystem::Get(int id) {
  if (PointerState* p = Find(id)) return *p;
  for (auto& p : pointers_)
    if (!p.used) {
      p = PointerState{};
      p.used = true;
      p.data.pointerId = id;
      p.data.isTouch = id >= 0;
      return p;
    }
  // More simultaneous pointers than any phone reports: reuse the last slot.
  PointerState& p = pointers_.back();
  p = PointerState{};
  p.used = true;
  p.data.pointerId = id;
  p.data.isTouch = id >= 0;
  return p;
}

const PointerEventData* EventSystem::pointer(int id) const {
  for (const auto& p : pointers_)
    if (p.used && p.data.pointerId == id && p.data.down) return &p.data;
  return nullptr;
}

int EventSystem::touchCount() const {
  int n = 0;
  for (const auto& p : pointers_)
    if (p.used && p.data.down && p.data.isTouch) ++n;
  return n;
}

void EventSystem::UpdateHover(PointerState& st, GameObject* hit, Camera* cam) {
  PointerEventData& e = st.data;
  e.enterEventCamera = cam;
  GameObject* old = e.pointerEnter;
  if (old == hit) return;
  // Exit the old element and its ancestors up to the first one the new
  // element shares; enter the new one's the same way.
  GameObject* common = nullptr;
  for (GameObject* a = old; a && !common; a = a->parent())
    if (IsAncestorOrSelf(a, hit)) common = a;
  e.pointerEnter = hit;
  for (GameObject* o = old; o && o != common; o = o->parent())
    Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
  for (GameObject* o = hit; o && o != common; o = o->parent())
    Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
}

void EventSystem::ForgetDestroyed() {
  // Objects are destroyed at the end of a frame; a pointer must not keep
  // one it pressed or dragged. The check is a scan of the scene's objects,
  // about a microsecond for a few hundred objects.
  auto alive = [this](GameObject*& o) {
    if (!o) return;
    for (const auto& obj : scene_.objects())
      if (obj.get() == o) return;
    o = nullptr;
  };
  for (auto& p : pointers_)
    if (p.used) {
      alive(p.data.pointerEnter);
      alive(p.data.pointerPress);
      alive(p.data.pointerDrag);
    }
  alive(selected_);
}

void EventSystem::PointerDown(int id, Vec2 screen) {
  ForgetDestroyed();
  if (PointerState* prev = Find(id); prev && prev->data.down) PointerUp(id, screen);
  PointerState& st = Get(id);
  PointerEventData& e = st.data;
  e.position = screen;
  e.pressPosition = screen;
  Camera* cam = nullptr;
  GameObject* hit = Raycast(screen, &cam);
  UpdateHover(st, hit, cam);
  e.down = true;
  e.dragging = false;
  e.eligibleForClick = true;
  e.pressEventCamera = cam;
  e.delta = {0, 0};

  GameObject* pressed = FindHandler<IPointerDownHandler>(hit);
  if (pressed)
    Execute<IPointerDownHandler>(pressed, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
  else
    pressed = FindHandler<IPointerClickHandler>(hit);
  e.pointerPress = pressed;

  // Pressing a control selects it; pressing anything else clears the selection.
  GameObject* control = nullptr;
  for (GameObject* o = hit; o && !control; o = o->parent())
    if (o->GetComponent<Button>() || o->GetComponent<Slider>()) control = o;
  selected_ = control;

  e.pointerDrag = FindHandler<IDragHandler>(hit);
  st.useThreshold = true;
  if (e.pointerDrag)
    for (const auto& c : e.pointerDrag->components())
      if (auto* d = dynamic_cast<IDragHandler*>(c.get()); d && c->isActiveAndEnabled() && !d->UseDragThreshold())
        st.useThreshold = false;
}

void EventSystem::PointerMove(int id, Vec2 screen) {
  ForgetDestroyed();
  PointerState* found = Find(id);
  if (!found && id >= 0) return;  // a finger that never went down
  PointerState& st = found ? *found : Get(id);
  PointerEventData& e = st.data;
  e.delta = screen - e.position;
  e.position = screen;
  Camera* cam = nullptr;
  GameObject* hit = Raycast(screen, &cam);
  UpdateHover(st, hit, cam);
  if (!e.down || !e.pointerDrag) return;
  if (!e.dragging) {
    Vec2 moved = screen - e.pressPosition;
    if (st.useThreshold && glm::dot(moved, moved) < dragThreshold() * dragThreshold()) return;
    e.dragging = true;
    e.eligibleForClick = false;
    Execute<IBeginDragHandler>(e.pointerDrag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
    if (e.pointerPress && e.pointerPress != e.pointerDrag) {
      // The drag takes over from a press on another object (a button inside
      // a drag area): that press ends here.
      GameObject* press = e.pointerPress;
      e.pointerPress = nullptr;
      Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    }
  }
  if (e.pointerDrag) Execute<IDragHandler>(e.pointerDrag, [&](IDragHandler& h) { h.OnDrag(e); });
}

void EventSystem::PointerUp(int id, Vec2 screen) {
  ForgetDestroyed();
  PointerState* found = Find(id);
  if (!found || !found->data.down) return;
  PointerState& st = *found;
  PointerEventData& e = st.data;
  e.delta = screen - e.position;
  e.position = screen;
  Camera* cam = nullptr;
  GameObject* hit = Raycast(screen, &cam);
  e.down = false;
  GameObject* press = e.pointerPress;
  Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
  GameObject* clickHandler = FindHandler<IPointerClickHandler>(hit);
  if (press && press == clickHandler && e.eligibleForClick)
    Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
  if (e.dragging && e.pointerDrag)
    Execute<IEndDragHandler>(e.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
  e.pointerPress = nullptr;
  e.pointerDrag = nullptr;
  e.dragging = false;
  e.eligibleForClick = false;
  if (e.isTouch) {
    UpdateHover(st, nullptr, nullptr);  // a lifted finger is over nothing
    st.used = false;
  } else {
    UpdateHover(st, hit, cam);
  }
}

void EventSystem::ReleaseAll() {
  for (auto& p : pointers_)
    if (p.used && p.data.down) PointerUp(p.data.pointerId, p.data.position);
}

Vec2 EventSystem::ScreenPointOf(RectTransform& rect, Vec2 fraction) {
  Rect r = rect.rect();
  Vec3 world = Vec3(rect.localToWorld() * Vec4(r.xMin() + r.width * fraction.x, r.yMin() + r.height * fraction.y, 0, 1));
  Canvas* c = rect.canvas();
  return WorldToScreenPoint(c ? c->eventCamera() : nullptr, world);
}

void EventSystem::Tap(Vec2 screen, int id) {
  PointerDown(id, screen);
  PointerUp(id, screen);
}

bool EventSystem::TapObject(GameObject& object, int id) {
  RectTransform* rt = object.GetComponent<RectTransform>();
  if (!rt) return false;
  Vec2 p = ScreenPointOf(*rt);
  GameObject* hit = Raycast(p);
  Tap(p, id);
  return hit && IsAncestorOrSelf(&object, hit);
}

bool EventSystem::CanTap(GameObject& object) {
  RectTransform* rt = object.GetComponent<RectTransform>();
  if (!rt || !object.activeInHierarchy()) return false;
  GameObject* hit = Raycast(ScreenPointOf(*rt));
  return hit && IsAncestorOrSelf(&object, hit);
}

bool EventSystem::TapPath(std::string_view path, int id) {
  GameObject* o = scene_.Find(path);
  return o && TapObject(*o, id);
}

void EventSystem::Drag(Vec2 from, Vec2 to, int steps, int id) {
  PointerDown(id, from);
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i) PointerMove(id, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
  PointerUp(id, to);
}

bool IsTouchTarget(const GameObject& o) {
  for (const auto& c : o.components()) {
    const Component* p = c.get();
    if (!p->isActiveAndEnabled()) continue;
    if (dynamic_cast<const IPointerDownHandler*>(p) || dynamic_cast<const IPointerClickHandler*>(p) ||
        dynamic_cast<const IBeginDragHandler*>(p) || dynamic_cast<const IDragHandler*>(p))
      return true;
  }
  return false;
}

float MinTouchPixels(const Canvas& canvas) {
  return kMinTouchPoints * std::max(canvas.engine().screen.pixelsPerPoint, 1e-3f);
}

bool BleedToScreen(const Canvas& root, Vec3 corners[4]) {
  if (root.eventCamera()) return false;
  const Engine::Screen& sc = root.engine().screen;
  const Engine::Screen::Insets& in = sc.safeArea;
  if (in.left <= 0 && in.right <= 0 && in.top <= 0 && in.bottom <= 0) return false;
  const float w = static_cast<float>(sc.width), h = static_cast<float>(sc.height);
  // Straight rectangles only: a turned picture is no fill.
  if (std::abs(corners[0].x - corners[1].x) > 0.01f || std::abs(corners[0].y - corners[3].y) > 0.01f) return false;
  const float e = 0.5f;
  const float x0 = std::min(corners[0].x, corners[2].x), x1 = std::max(corners[0].x, corners[2].x);
  const float y0 = std::min(corners[0].y, corners[2].y), y1 = std::max(corners[0].y, corners[2].y);
  if (x0 > std::max(in.left, 0.0f) + e || y0 > std::max(in.bottom, 0.0f) + e ||
      x1 < w - std::max(in.right, 0.0f) - e || y1 < h - std::max(in.top, 0.0f) - e)
    return false;
  const float z = corners[0].z;
  corners[0] = {std::min(x0, 0.0f), std::min(y0, 0.0f), z};
  corners[1] = {std::min(x0, 0.0f), std::max(y1, h), z};
  corners[2] = {std::max(x1, w), std::max(y1, h), z};
  corners[3] = {std::max(x1, w), std::min(y0, 0.0f), z};
  return true;
}

}  // namespace ky
