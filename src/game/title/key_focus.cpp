#include "game/title/key_focus.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/virtual_input.h"
#include "platform/ui/controls.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"

namespace ky {

bool TapReaches(const Scene& scene, const GameObject* o, bool interactable) {
  if (!o || !interactable || !o->activeInHierarchy()) return false;
  auto* rect = o->GetComponent<RectTransform>();
  if (!rect) return false;
  // What a tap on the item's centre would reach: the item, or one of its
  // own parts.
  EventSystem& events = EventSystem::Of(const_cast<Scene&>(scene));
  for (const GameObject* hit = events.Raycast(events.ScreenPointOf(*rect)); hit; hit = hit->parent())
    if (hit == o) return true;
  return false;
}

void CoverWithHighlight(RectTransform& highlight, RectTransform& target) {
  // The buttons sit in different containers: take the target's corners
  // into the highlight's parent and cover them there.
  RectTransform* parent = highlight.parentRect();
  if (!parent) return;
  Vec3 corners[4];
  target.GetWorldCorners(corners);
  const Mat4 toParent = glm::inverse(parent->localToWorld());
  Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  for (const Vec3& c : corners) {
    const Vec4 p = toParent * Vec4(c, 1);
    lo = glm::min(lo, Vec2(p.x, p.y));
    hi = glm::max(hi, Vec2(p.x, p.y));
  }
  highlight.anchoredPosition = (lo + hi) * 0.5f - parent->rect().center();
  highlight.sizeDelta = hi - lo + Vec2(14, 14);
}

bool KeyFocus::Reachable(const GameObject* o, bool interactable) const { return TapReaches(scene(), o, interactable); }

Slider* KeyFocus::SliderAt(int i) const {
  return i >= 0 && i < static_cast<int>(sliders.size()) ? sliders[static_cast<std::size_t>(i)] : nullptr;
}

Button* KeyFocus::ButtonAt(int i) const {
  const int b = i - static_cast<int>(sliders.size());
  return b >= 0 && b < static_cast<int>(buttons.size()) ? buttons[static_cast<std::size_t>(b)] : nullptr;
}

bool KeyFocus::Usable(int i) const {
  if (const Slider* s = SliderAt(i)) return Reachable(&s->gameObject(), s->interactable);
  if (const Button* b = ButtonAt(i)) return Reachable(&b->gameObject(), b->interactable);
  return false;
}

void KeyFocus::OnEnable() {
  focused_ = 0;
  opened_ = true;
  if (count() > 0 && !Usable(0)) Move(1);
  Place();
}

void KeyFocus::Move(int step) {
  const int n = count();
  if (n == 0 || step == 0) return;
  // Walk in the direction of the step until a usable button. A step that
  // leaves the page stays where it is: the highlight never comes round from
  // one end to the other, where a page may keep its destructive choice.
  for (int i = focused_ + step; i >= 0 && i < n; i += step) {
    if (Usable(i)) {
      focused_ = i;
      return;
    }
  }
}

void KeyFocus::Place() {
  if (!highlight) return;
  const bool any = Usable(focused_);
  highlight->gameObject().SetActive(any);
  if (!any) return;
  Component* item = SliderAt(focused_);
  if (!item) item = ButtonAt(focused_);
  if (auto* target = item ? item->gameObject().GetComponent<RectTransform>() : nullptr)
    CoverWithHighlight(*highlight, *target);
}

void KeyFocus::OnFrame() {
  const VirtualInput* input = engine().Service<VirtualInput>();
  if (!input) return;
  // The key that opened this page (a press on the page before) does not
  // also press a control of it.
  const bool opened = opened_;
  opened_ = false;
  if (!opened && input->Pressed(VirtualInput::kPause) && back && Reachable(&back->gameObject(), back->interactable)) {
    back->Press();
    return;
  }
  if (count() == 0) return;
  const Vec2 s = input->stick();
  const bool held = std::abs(s.x) > 0.5f || std::abs(s.y) > 0.5f;
  if (held && !stickHeld_) {
    Slider* slider = Usable(focused_) ? SliderAt(focused_) : nullptr;
    const bool across = std::abs(s.x) >= std::abs(s.y);
    if (slider && across)
      slider->SetValue(slider->value() + (s.x > 0 ? 1.0f : -1.0f) * (slider->maxValue - slider->minValue) / 20);
    else if (slider || !across)
      Move(s.y > 0 ? -(slider ? 1 : columns) : (slider ? 1 : columns));  // up on the stick is up the page
    else
      Move(s.x > 0 ? 1 : -1);
  }
  stickHeld_ = held;
  if (!Usable(focused_)) Move(1);
  if (!Usable(focused_)) Move(-1);
  Place();
  // A control held down (a press-and-hold control) is let go with the key,
  // or when the highlight leaves it.
  const bool keyHeld = input->Held(VirtualInput::kHand) || input->Held(VirtualInput::kConfirm);
  if (held_ && (!keyHeld || held_ != PointerTriggerAt(focused_) || !Usable(focused_))) Release();
  if (opened) return;
  // The hand's keys or the confirming ones (Enter among them) press; a
  // control that acts while held is held for as long as the key is.
  if ((input->Pressed(VirtualInput::kHand) || input->Pressed(VirtualInput::kConfirm)) && Usable(focused_)) {
    if (PointerTrigger* t = PointerTriggerAt(focused_)) {
      held_ = t;
      t->pointerDown.Invoke();
    } else if (Button* b = ButtonAt(focused_)) {
      b->Press();
    }
  }
}

PointerTrigger* KeyFocus::PointerTriggerAt(int i) const {
  // A press-and-hold control: its button does nothing on a click, its
  // pointer trigger acts on the press and the release.
  Button* b = ButtonAt(i);
  if (!b || !b->onClick.bindings.empty()) return nullptr;
  return b->gameObject().GetComponent<PointerTrigger>();
}

void KeyFocus::Release() {
  PointerTrigger* t = held_;
  held_ = nullptr;
  if (t) t->pointerUp.Invoke();
}

void KeyFocus::OnDisable() { Release(); }

}  // namespace ky
