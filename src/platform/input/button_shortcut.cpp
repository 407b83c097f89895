#include "platform/input/button_shortcut.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/virtual_input.h"
#include "platform/ui/controls.h"
#include "platform/ui/event_system.h"

namespace ky {

bool ButtonShortcut::CouldTap(Button& b) {
  return b.interactable && b.isActiveAndEnabled() && EventSystem::Of(b.scene()).CanTap(b.gameObject());
}

bool ButtonShortcut::WouldPress() const {
  if (!target_ || (notWhileShown && notWhileShown->activeInHierarchy())) return false;
  if (asking_) return false;  // two shortcuts giving way to each other: the one asked last takes the key
  if (givesWayTo) {
    asking_ = true;
    // The other control's own shortcut decides whether it takes the key;
    // without one, a tap that could reach it is enough.
    const ButtonShortcut* other = givesWayTo->gameObject().GetComponent<ButtonShortcut>();
    const bool theirs =
        other && other != this ? other->isActiveAndEnabled() && other->WouldPress() : CouldTap(*givesWayTo);
    asking_ = false;
    if (theirs) return false;
  }
  return CouldTap(*target_);
}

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
  if (!input) return;
  const auto vb = static_cast<VirtualInput::Button>(index_);
  if (hold && holding_ && (input->Released(vb) || !input->Held(vb))) {
    holding_ = false;
    onRelease.Invoke();
  }
  if (!input->Pressed(vb) || !WouldPress()) return;
  if (hold) {
    holding_ = true;
    onHold.Invoke();
  } else {
    target_->Press();
  }
}

void ButtonShortcut::OnDisable() {
  if (!holding_) return;
  holding_ = false;
  // A scene going away disables everything at once: what the release would
  // call may already be gone.
  if (scene().lifeToken().expired()) return;
  onRelease.Invoke();
}

}  // namespace ky
