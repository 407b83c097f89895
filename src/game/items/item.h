// A pickable object: hands its type to the inventory and hides itself.
#pragma once
#include <string>

#include "platform/core/component.h"

namespace ky {

class Item : public Component {
 public:
  std::string type;    // "ukiwa", "candy", "battery", "cassette", "radar"
  bool get = false;    // picked up
  int ukiwaColor = 0;  // rings only: which of the six, 0-5

  // The player used the item.
  void Interact();
};

}  // namespace ky
