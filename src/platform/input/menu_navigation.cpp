#include "platform/input/menu_navigation.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/button_shortcut.h"
#include "platform/input/virtual_input.h"
#include "platform/ui/controls.h"
#include "platform/ui/event_system.h"

namespace ky {

namespace {
constexpr float kStep = 0.5f;  // how far the stick must lean to move the selection
}

void MenuNavigation::OnEnable() {
  selected_ = nullptr;
  lastStep_ = 0;
}

void MenuNavigation::Collect() {
  buttons_.clear();
  gameObject().GetComponentsInChildren(buttons_, false);
  buttons_.erase(std::remove_if(buttons_.begin(), buttons_.end(),
                                [](Button* b) { return !ButtonShortcut::CouldTap(*b); }),
                 buttons_.end());
}

void MenuNavigation::Select(Button* b) {
  selected_ = b;
  EventSystem::Of(scene()).SetSelected(b ? &b->gameObject() : nullptr);
}

void MenuNavigation::OnFrame() {
  Collect();
  if (buttons_.empty()) {
    if (selected_) Select(nullptr);
    return;
  }
  auto at = std::find(buttons_.begin(), buttons_.end(), selected_);
  if (at == buttons_.end()) {
    Select(buttons_.front());  // shown anew, or the selected one went away
    at = buttons_.begin();
  }
  const VirtualInput* input = engine().Service<VirtualInput>();
  if (!input) return;
  // Down and right go on, up and left go back; one step per lean.
  const Vec2 s = input->stick();
  const int step = s.y < -kStep || s.x > kStep ? 1 : s.y > kStep || s.x < -kStep ? -1 : 0;
  if (step != 0 && step != lastStep_) {
    const int n = static_cast<int>(buttons_.size());
    int i = static_cast<int>(at - buttons_.begin()) + step;
    i = wrap ? (i + n) % n : std::clamp(i, 0, n - 1);
    Select(buttons_[static_cast<std::size_t>(i)]);
  }
  lastStep_ = step;
  if (input->Pressed(VirtualInput::kConfirm) && selected_) selected_->Press();
}

}  // namespace ky
