// What the pause authority fans a pause out to besides the player: the
// creature implements it (its own pause flag, agent speed and footsteps).
// Kept as a small interface so that the pause authority does not depend on
// the creature's subsystem.
#pragma once
#include "platform/core/component.h"

namespace ky {

class PauseListener : public Component {
 public:
  // The world stopped.
  virtual void PauseButton() = 0;
  // The world resumed.
  virtual void PauseEnd() = 0;
};

}  // namespace ky
