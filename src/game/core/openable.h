// What the creature pushes open when it walks into it: doors, double doors,
// slide doors and shower curtains. Kept as a small interface in core so the
// creature opens any of them through one path without depending on the
// subsystem that builds them.
#pragma once
#include "platform/core/component.h"

namespace ky {

class Openable : public Component {
 public:
  virtual bool IsOpen() const = 0;
  // The creature's push: opens it if it is closed, leaves it open otherwise.
  virtual void Creature() = 0;
};

}  // namespace ky
