// The title screen's hub: the scene switches (start a run, back to the
// title, the ending gallery). Every scene carries one, so every scene asks
// for 60 frames per second; a copy without level images only holds the
// scene-switch buttons.
#pragma once
#include "platform/core/component.h"

namespace ky {

class TitleScript : public Component {
 public:
  // Starts a run.
  void StartButton();
  // Back to the title screen.
  void TitleButton();
  // Opens the ending gallery.
  void EndingButton();

  void OnCreate() override;
};

}  // namespace ky
