// Where the out-of-breath player finds a candy. The inventory implements it
// and claims the slot, so the player does not depend on the items subsystem.
#pragma once
#include "platform/core/component.h"
#include "platform/core/instance_slot.h"

namespace ky {

class CandySupply : public Component {
 public:
  // Eats one candy if one is held; false when there is none.
  virtual bool EatCandy() = 0;

  static InstanceSlot<CandySupply> instance;
};

}  // namespace ky
