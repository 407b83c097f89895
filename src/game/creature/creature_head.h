// The creature's head turns before its body: toward the next corner of its
// path while it walks, and onto the player while it chases them, up to
// `maxTurn` degrees either side, at `turnSpeed`. The model's animations turn
// the head within that (a search, a twitch); this turns the node above it.
// At the catch the head squares up to the player's face.
#pragma once
#include "platform/core/component.h"

namespace ky {

class Creature;
class GameObject;

class CreatureHead : public Component {
 public:
  // ---- scene-set ----
  Creature* creature = nullptr;
  GameObject* look = nullptr;  // the node between the neck and the head
  float maxTurn = 75;          // degrees either side of the body's facing
  float turnSpeed = 540;       // degrees per second

  void OnFrame() override;

  // ---- state (read by tests) ----
  float yaw = 0;  // the head's turn from the body, degrees, right positive
};

}  // namespace ky
