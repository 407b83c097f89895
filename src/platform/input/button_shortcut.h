// A desktop key or gamepad button for an on-screen button: when the named
// virtual button ("hand", "run", "confirm", ...) goes down, the Button on the
// same object is pressed as a tap would press it: only while it is shown,
// interactable and not covered by another control, so the key never reaches
// what the screen does not offer.
//
// Refinements for controls that share a key:
// - `givesWayTo`: while that other button's key would press it, the key is
//   its, not this one's (the throw control takes the hand's keys while a
//   stone is held).
// - `notWhileShown`: the key does nothing here while that object is shown
//   (the throw leaves the key to the hand while a door is within reach).
// - `hold`: the key does not press the button; going down (while a tap could reach the button) raises
//   `onHold`, and letting go after such a hold raises `onRelease`, always,
//   so a held key is never left hanging when the control hides meanwhile.
#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace ky {

class Button;
class GameObject;

class ButtonShortcut : public Component {
 public:
  std::string button;            // the virtual button's name (see VirtualInput)
  Button* givesWayTo = nullptr;  // takes the key while its key would press it
  GameObject* notWhileShown = nullptr;
  bool hold = false;             // raise onHold / onRelease instead of pressing
  Event onHold, onRelease;

  // True when a tap could press the button now.
  static bool CouldTap(Button& b);
  // True when this shortcut's key would press its button now.
  bool WouldPress() const;

  void OnCreate() override;
  void OnFrame() override;
  void OnDisable() override;  // a hold in progress is let go

 private:
  Button* target_ = nullptr;
  int index_ = -1;      // the virtual button, resolved once
  bool holding_ = false;  // hold mode: onHold was raised, onRelease is due
  mutable bool asking_ = false;  // inside WouldPress, against a loop of givesWayTo
};

}  // namespace ky
