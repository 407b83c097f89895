// Hinged doors. `Door` swings one leaf through its animation states "Open"
// and "Close"; `DoubleDoor` sits on each of two leaves and always moves both.
// Their sound comes from `DoorSE` on the animated leaf, called by the
// animations' events, and each leaf carries a carving path-finding obstacle:
// closing stops the carving at once, and the end of the opening animation
// turns it back on (CarveOn), so a shut door never cuts the creature's mesh.
#pragma once
#include <vector>

#include "game/core/openable.h"
#include "platform/core/component.h"

namespace ky {

class Animator;
class AudioClip;
class AudioSource;
class NavObstacle;

// What both kinds of hinged door do alike: the player's toggle, the
// creature's push, and the carving of the obstacle on their own object.
class HingedDoor : public Openable {
 public:
  bool isOpen = false;

  void Interact() { InteractDoor(); }
  void InteractDoor();
  virtual void Open() = 0;
  virtual void Close() = 0;
  void Creature() override;
  bool IsOpen() const override { return isOpen; }
  void CarveOn();
  void CarveOff();
};

class Door : public HingedDoor {
 public:
  Animator* animator = nullptr;

  void Open() override;
  void Close() override;
};

class DoubleDoor : public HingedDoor {
 public:
  // [0] this leaf's animation, [1] the other leaf's (whose object carries
  // the other leaf's DoubleDoor).
  std::vector<Animator*> animators = std::vector<Animator*>(2, nullptr);

  void Open() override;
  void Close() override;

 private:
  DoubleDoor* OtherLeaf() const;
};

// The sound of an animated door leaf, played by its animation events.
class DoorSE : public Component {
 public:
  // [0] opening, [1] closing.
  std::vector<AudioClip*> audioClips = std::vector<AudioClip*>(2, nullptr);

  void Open();
  void Close();

  void OnCreate() override;

 private:
  AudioSource* audioSource = nullptr;
  float vol = 0;
};

}  // namespace ky
