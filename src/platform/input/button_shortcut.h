// A desktop key or gamepad button for an on-screen button: when the named
// virtual button ("hand", "run", "crouch", ...) is pressed, the Button on the
// same object is pressed as a tap would press it: only while it is shown and
// interactable, so the key never reaches what the screen does not offer.
#pragma once
#include <string>

#include "platform/core/component.h"

namespace ky {

class Button;

class ButtonShortcut : public Component {
 public:
  std::string button;  // the virtual button's name (see VirtualInput)

  void OnCreate() override;
  void OnFrame() override;

 private:
  Button* target_ = nullptr;
  int index_ = -1;  // the virtual button, resolved once
};

}  // namespace ky
