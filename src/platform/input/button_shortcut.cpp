#include "platform/input/button_shortcut.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/virtual_input.h"
#include "platform/ui/controls.h"

namespace ky {

void ButtonShortcut::OnCreate() {
  target_ = gameObject().GetComponent<Button>();
  VirtualInput::Button b = VirtualInput::ButtonByName(button);
  index_ = b == VirtualInput::kButtonCount ? -1 : static_cast<int>(b);
  if (!target_) engine().log().Warn("ButtonShortcut on '" + gameObject().path() + "': no Button on the object");
  if (index_ < 0)
    engine().log().Warn("ButtonShortcut on '" + gameObject().path() + "': no virtual button named '" + button + "'");
}

void ButtonShortcut::OnFrame() {
  if (!target_ || index_ < 0) return;
  const VirtualInput* input = engine().Service<VirtualInput>();
  if (input && input->Pressed(static_cast<VirtualInput::Button>(index_))) target_->Press();  // as a tap: only when shown and interactable
}

}  // namespace ky
