// The lock over the hard level's button. Locked until the first clear; the
// first showing of the level buttons after it plays the unlock once (its
// animation raises Unlock for the sound and Unlock2 at its end); on every
// later showing the lock is simply gone.
#pragma once
#include "platform/core/component.h"

namespace ky {

class Animator;
class GameObject;
class SoundEffect;

class HardUnlock : public Component {
 public:
  // Scene-set values.
  Animator* animator = nullptr;        // state "Unlock"
  GameObject* _lock = nullptr;         // covers the hard level's button
  SoundEffect* soundEffect = nullptr;  // clip 7: the unlock sound

  // Brings the lock up to date; the scene calls it when the level buttons are shown.
  void UpdateLock();
  // Animation events of "Unlock".
  void Unlock();
  void Unlock2();
};

}  // namespace ky
