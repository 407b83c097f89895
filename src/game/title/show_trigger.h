// Runs its bindings once each time its object is shown: a page that
// refreshes what it shows (the achievement list's faces, the hard level's
// lock) whichever control opened it. The bindings run on the first frame
// after the showing, when everything the page holds has been shown and
// restarted (an animation started any earlier would be reset).
#pragma once
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace ky {

class ShowTrigger : public Component {
 public:
  Event onShow;  // scene-set

  void OnEnable() override { pending_ = true; }
  void OnFrame() override {
    if (!pending_) return;
    pending_ = false;
    onShow.Invoke();
  }

 private:
  bool pending_ = false;
};

}  // namespace ky
