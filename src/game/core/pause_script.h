// The game scene's one pause authority. Whatever must stop the world calls
// PauseButton(); whatever ends that moment calls PauseEnd(). It is a single
// flag, not a counter: a second request while paused changes nothing and
// the first PauseEnd() resumes the world for every caller.
#pragma once
#include "platform/core/component.h"
#include "platform/core/instance_slot.h"

namespace ky {

class Canvas;
class GameObject;
class PauseListener;
class Player;

class PauseScript : public Component {
 public:
  // True while the world is stopped. The scene starts paused; the opening
  // monologue issues the first PauseEnd(). Readable by the creature, which
  // resynchronises itself when its own flag was cleared by its stun ending.
  bool pause = true;

  PauseListener* creature = nullptr;  // notified first
  Player* player = nullptr;           // notified second
  Canvas* canvas = nullptr;           // disabled while paused
  GameObject* gameUI = nullptr;       // deactivated while paused

  // The registered authority (the first live instance wins).
  static InstanceSlot<PauseScript> instance;

  // Stops the world: creature, player, then the in-game interface.
  void PauseButton();
  // Resumes the world, in the same order.
  void PauseEnd();
  bool IsPaused() const { return pause; }

  void OnCreate() override;
};

}  // namespace ky
