// Keyboard and gamepad use of a page of buttons: the walking keys (WASD,
// arrows) or the left stick move a highlight from button to button, and the
// "hand" button (E, Space, gamepad A) presses the highlighted one as a tap
// would (not on the frame the page opens, so one press opens one page),
// and holds a press-and-hold control (one with a PointerTrigger) down for as
// long as the key is held; "pause" (Esc, gamepad Start) presses the page's back control. A
// highlighted slider takes left and right as a step of a twentieth of its
// range, up and down leave it.
// Keys reach only what a tap would: a button hidden, not interactable or
// covered (by a lock, a question, a recording, a transition) is passed over.
// Touch and mouse never need it.
#pragma once
#include <vector>

#include "platform/core/component.h"

namespace ky {

class Button;
class GameObject;
class PointerTrigger;
class Scene;
class Slider;
class RectTransform;

// True when a tap on the centre of `o` would reach it (or one of its own
// parts): shown, interactable and not covered.
bool TapReaches(const Scene& scene, const GameObject* o, bool interactable);
// Places `highlight` (anchored at its parent's centre) over `target`,
// whichever container each sits in.
void CoverWithHighlight(RectTransform& highlight, RectTransform& target);

class KeyFocus : public Component {
 public:
  // Scene-set values. The page's sliders come first in the reading order,
  // one per row, then its buttons.
  std::vector<Slider*> sliders;
  std::vector<Button*> buttons;        // in reading order, row by row
  int columns = 1;                     // buttons per row: up and down move by a row
  RectTransform* highlight = nullptr;  // placed over the highlighted button
  Button* back = nullptr;              // pressed by "pause"

  int focused() const { return focused_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

 private:
  int count() const { return static_cast<int>(sliders.size() + buttons.size()); }
  // Item i: a slider below sliders.size(), a button from there on.
  Slider* SliderAt(int i) const;
  Button* ButtonAt(int i) const;
  bool Usable(int i) const;
  bool Reachable(const GameObject* o, bool interactable) const;
  void Move(int step);
  void Place();
  int focused_ = 0;
  bool stickHeld_ = false;
  bool opened_ = false;  // enabled since the last frame
  PointerTrigger* held_ = nullptr;  // a press-and-hold control held by the key
  PointerTrigger* PointerTriggerAt(int i) const;
  void Release();
};

}  // namespace ky
