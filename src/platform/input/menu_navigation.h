// A menu for keys and gamepads: among the Buttons under this object that a
// tap could press now (shown, interactable, not covered), one is selected
// (tinted by its Button's selectedColor); the walking keys, the arrow keys
// and the left stick move the selection to the next or previous one in
// tree order (up and left go back, down and right go on), and "confirm"
// (Space, Enter, E, gamepad A) presses it as a tap would. The first button
// is selected whenever the menu comes up, so one key press answers a
// one-button screen and the default of a question.
#pragma once
#include <vector>

#include "platform/core/component.h"

namespace ky {

class Button;

class MenuNavigation : public Component {
 public:
  bool wrap = true;  // past the last button comes the first again

  // The button selected now, or nullptr while none can be pressed.
  Button* selected() const { return selected_; }

  void OnEnable() override;
  void OnFrame() override;

 private:
  void Collect();
  void Select(Button* b);

  std::vector<Button*> buttons_;  // reused: no allocation once grown
  Button* selected_ = nullptr;
  int lastStep_ = 0;  // the stick's last direction (-1, 0, 1), for edges
};

}  // namespace ky
