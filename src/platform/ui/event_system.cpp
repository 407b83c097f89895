#include "platform/ui/event_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"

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

// Depth-first walk of a canvas tree that syncs each rectangle's transform
// and tracks its world matrix, so hit testing costs one matrix per element.
struct Walker {
  Vec2 screen;
  const Camera* camera;
  GameObject* hit = nullptr;

  void Visit(GameObject& o, const Mat4& parentWorld, const RectTransform* parentRt, bool isRoot) {
    RectTransform* rt = o.GetComponent<RectTransform>();
    Transform& t = o.transform();
    if (rt && parentRt && !isRoot) {
      Vec2 lp = rt->LocalPivotPosition();
      Vec3 cur = t.localPosition();
      if (cur.x != lp.x || cur.y != lp.y) t.SetLocalPosition({lp.x, lp.y, cur.z});
    }
    Mat4 world = isRoot ? t.localToWorld()
                        : parentWorld * glm::translate(Mat4(1), t.localPosition()) *
                              glm::mat4_cast(t.localRotation()) * glm::scale(Mat4(1), t.localScale());
    if (rt) {
      bool wantHit = false;
      for (const auto& c : o.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycastTarget && g->isActiveAndEnabled()) {
          wantHit = true;
          break;
        }
      if (wantHit) {
        Vec2 local;
        if (ScreenPointToLocal(glm::inverse(world), screen, camera, local) && rt->rect().Contains(local)) hit = &o;
      }
    }
    for (GameObject* ch : o.children())
      if (ch->activeSelf()) Visit(*ch, world, rt, false);
  }
};

// Layout pass: only syncs positions.
void SyncTree(GameObject& o, bool isRoot) {
  if (!isRoot)
    if (RectTransform* rt = o.GetComponent<RectTransform>(); rt && o.parent() && o.parent()->GetComponent<RectTransform>()) {
      Vec2 lp = rt->LocalPivotPosition();
      Vec3 cur = o.transform().localPosition();
      if (cur.x != lp.x || cur.y != lp.y) o.transform().SetLocalPosition({lp.x, lp.y, cur.z});
    }
  for (GameObject* ch : o.children())
    if (ch->activeSelf()) SyncTree(*ch, false);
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
  std::stable_sort(sorted_.begin(), sorted_.end(), [](const Canvas* a, const Canvas* b) {
    bool ao = a->eventCamera() == nullptr, bo = b->eventCamera() == nullptr;
    if (ao != bo) return ao;  // overlays are drawn over camera canvases
    return a->sortingOrder > b->sortingOrder;
  });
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
    if (c->isRootCanvas()) SyncTree(c->gameObject(), true);
}

void EventSystem::AfterFrame(float) { UpdateLayout(); }

GameObject* EventSystem::Raycast(Vec2 screen, Camera** camera) {
  for (Canvas* c : SortedCanvases()) {
    c->Place();
    Walker w{screen, c->eventCamera()};
    w.Visit(c->gameObject(), Mat4(1), nullptr, true);
    if (w.hit) {
      if (camera) *camera = c->eventCamera();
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

void EventSystem::PointerDown(int id, Vec2 screen) {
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

void EventSystem::Drag(Vec2 from, Vec2 to, int steps, int id) {
  PointerDown(id, from);
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i) PointerMove(id, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
  PointerUp(id, to);
}

}  // namespace ky
