// The player taken away from the game: the window lost focus or was
// minimised, the browser tab was hidden or closed, the phone turned upright,
// or the back gesture was made. Components that must not let the world run
// on unseen (the in-game menu, which pauses it) listen for it.
#pragma once
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace ky {

class InterruptionListener {
 public:
  virtual ~InterruptionListener() = default;
  virtual void OnInterrupted() = 0;
};

// Tells every listening component of the current scene. Repeated calls are
// for the listeners to take calmly: focus loss and hiding often come together.
inline void NotifyInterrupted(Engine& engine) {
  Scene* scene = engine.scene();
  if (!scene) return;
  for (const auto& o : scene->objects())
    for (const auto& c : o->components())
      if (auto* listener = dynamic_cast<InterruptionListener*>(c.get())) listener->OnInterrupted();
}

}  // namespace ky
