// A desktop key or gamepad button for an on-screen button: when the named
// virtual button ("hand", "run", "confirm", ...) goes down, the Button on the
// same object is pressed as a tap would press it: only while it is shown,
// interactable and not covered by another control, so the key never reaches
// what the screen does not offer.
//
// Two refinements for controls that share a key:
// - `givesWayTo`: while that other button could be tapped, the key is its,
//   not this one's (the throw control takes the hand's keys while a stone is
//   held).
// - `hold`: the key does not press the button; going down (while a tap could reach the button) raises
//   `onHold`, and letting go after such a hold raises `onRelease`, always,
//   so a held key is never left hanging when the control hides meanwhile.
#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace ky {

class Button;

class ButtonShortcut : public Component {
 public:
  std::string button;            // the virtual button's name (see VirtualInput)
  Button* givesWayTo = nullptr;  // takes the key while it could be tapped
  bool hold = false;             // raise onHold / onRelease instead of pressing
  Event onHold, onRelease;

  // True when a tap could press the button now.
  static bool CouldTap(Button& b);

  void OnCreate() override;
  void OnFrame() override;
  void OnDisable() override;  // a hold in progress is let go

 private:
  Button* target_ = nullptr;
  int index_ = -1;      // the virtual button, resolved once
  bool holding_ = false;  // hold mode: onHold was raised, onRelease is due
};

}  // namespace ky
