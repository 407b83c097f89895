// The catch, framed: in the moment the creature catches the player, its
// face must fill the view, whatever the distance of the catch and however
// low the player crouched.
//
// While play goes on, CatchFraming keeps the creature's `target` (the point
// the caught player is turned to face) level with the player's eyes, a
// hand's breadth in front of them on the line to the creature, so the
// caught player looks straight ahead rather than up at a head above them.
// On the catch (the game-over canvas coming up) it shifts the model so that
// the face, at the end of its lunge, lands on that point; the retry's
// black-out puts the model back.
#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace ky {

class Creature;
class GameObject;

class CatchFraming : public Component {
 public:
  // ---- scene-set ----
  Creature* creature = nullptr;  // its cam, target and game-over canvas are read
  GameObject* model = nullptr;   // the model the attack animates (its local position is shifted)
  Vec3 faceAtEnd{0, 1.66f, 1.72f};  // the eyes at the end of the attack, in the model's space
  float faceDistance = 0.5f;     // from the player's eyes to the creature's, at the catch

  void OnFrame() override;

  // ---- state (read by tests) ----
  bool framed = false;  // the model is shifted for the catch

 private:
  void AimTarget();
  void Frame();

  // Where the target was put last, in the world: the creature turns at the
  // catch and the target, its child, turns with it.
  Vec3 aim_{0, 0, 0};
};

}  // namespace ky
