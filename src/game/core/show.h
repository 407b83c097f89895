// Shows or hides an object a scene may leave unset: the guard every screen
// of the game puts round its optional panels and marks.
#pragma once
#include "platform/core/game_object.h"

namespace ky {

inline void Show(GameObject* o, bool shown) {
  if (o) o->SetActive(shown);
}

}  // namespace ky
