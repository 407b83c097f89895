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

// The RectTransform of an object and whether it has a live raycast-target
// Graphic, in one pass over its components. *off is set for an object with
// a disabled Canvas: a canvas switched off hides its whole tree.
RectTransform* Scan(const GameObject& o, bool* wantHit, bool* off) {
  RectTransform* rt = nullptr;
  *off = false;
  for (const auto& c : o.components()) {
    Component* p = c.get();
    if (typeid(*p) == typeid(RectTransform)) {
      rt = static_cast<RectTransform*>(p);
    } else if (typeid(*p) == typeid(Canvas)) {
      *off = !p->enabled();
    } else if (wantHit && !*wantHit) {
      auto* g = dynamic_cast<Graphic*>(p);
      *wantHit = g && g->raycastTarget && g->isActiveAndEnabled();
    }
  }
  return rt;
}

// Depth-first walk of a canvas tree for hit testing. Each element's
// rectangle comes from its parent's (passed down, not recomputed up the
// chain), its transform is synced on the way, and the pointer's ray is
// carried down in each element's local space (inverse translate, rotate,
// scale), so an element costs a few vector operations and no matrix inverse.
struct Walker {
  bool checkBehind = false;  // through a camera: a plane behind it cannot be hit
  GameObject* hit = nullptr;

  // `origin` and `dir` are in the parent's space (the object's own for the root).
  void Visit(GameObject& o, Vec3 origin, Vec3 dir, const Rect* parentRect, bool isRoot) {
    bool wantHit = false, off = false;
    RectTransform* rt = Scan(o, &wantHit, &off);
    if (off) return;
    Transform& t = o.transform();
    Rect r = PlaceRect(rt, t, parentRect);
    if (!isRoot) {
      Vec3 s = t.localScale();
      if (s.x == 0 || s.y == 0 || s.z == 0) return;  // collapsed: nothing inside can be hit
      Quat inv = glm::conjugate(t.localRotation());
      origin = (inv * (origin - t.localPosition())) / s;
      dir = (inv * dir) / s;
    }
    if (rt && wantHit && std::abs(dir.z) > 1e-12f) {
      float d = -origin.z / dir.z;
      if (!(checkBehind && d < 0)) {
        Vec3 p = origin + dir * d;
        if (r.Contains({p.x, p.y})) hit = &o;
      }
    }
    for (GameObject* ch : o.children())
      if (ch->activeSelf()) Visit(*ch, origin, dir, rt ? &r : nullptr, false);
  }
};

// Draw-list pass: world matrices composed top-down, graphics in tree order.
void CollectTree(GameObject& o, const Mat4& parentWorld, const Rect* parentRect, bool isRoot, Canvas* canvas,
                 std::vector<EventSystem::DrawItem>& out) {
  bool off = false;
  RectTransform* rt = Scan(o, nullptr, &off);
  if (off) return;
  Transform& t = o.transform();
  Rect r = PlaceRect(rt, t, parentRect);
  Mat4 world = isRoot ? t.localToWorld()
                      : parentWorld * glm::translate(Mat4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                            glm::scale(Mat4(1), t.localScale());
  if (rt)
    for (const auto& c : o.components()) {
      const Component& comp = *c;
      if (typeid(comp) != typeid(RectTransform))
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled())
          out.push_back({g, canvas, world, r.x, r.y, r.width, r.height});
    }
  for (GameObject* ch : o.children())
    if (ch->activeSelf()) CollectTree(*ch, world, rt ? &r : nullptr, false, canvas, out);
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

void EventSystem::CollectGraphics(std::vector<DrawItem>& out) {
  out.clear();
  const std::vector<Canvas*>& order = SortedCanvases();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Canvas* c = *it;
    c->Place();
    CollectTree(c->gameObject(), Mat4(1), nullptr, true, c, out);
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
    Walker w;
    w.checkBehind = cam != nullptr;
    w.Visit(c->gameObject(), Vec3(toLocal * Vec4(origin, 1)), Vec3(toLocal * Vec4(dir, 0)), nullptr, true);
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

}  // namespace ky
