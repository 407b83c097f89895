/*
 * Runs hinged doors as an `isOpen` flag plus a named animation state. A use or the creature's push
 * goes through the virtual Open() and Close(), which set the flag at once while the leaf is still
 * swinging. Opening leaves the obstacle alone, and only closing calls CarveOff() here. DoorSE
 * plays the matching clip on its own.
 */
#include "game/interaction/door.h"

#include "game/interaction/fixture_sound.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/nav/nav_obstacle.h"

namespace ky {

// ---- HingedDoor ----

void HingedDoor::InteractDoor() {
  if (isOpen)
    Close();
  else
    Open();
}

void HingedDoor::Creature() {
  if (!isOpen) Open();
}

void HingedDoor::CarveOn() {
  if (auto* o = gameObject().GetComponent<NavObstacle>()) o->SetCarving(true);
}

void HingedDoor::CarveOff() {
  if (auto* o = gameObject().GetComponent<NavObstacle>()) o->SetCarving(false);
}

// ---- Door ----

void Door::Open() {
  isOpen = true;
  animator->Play("Open");
}

// Carving stops before the swing starts, so the mesh is whole again while the leaf is still
// moving.
void Door::Close() {
  CarveOff();
  isOpen = false;
  animator->Play("Close");
}

// ---- DoubleDoor ----

DoubleDoor* DoubleDoor::OtherLeaf() const {
  if (animators.size() < 2 || !animators[1]) return nullptr;
  return animators[1]->gameObject().GetComponent<DoubleDoor>();
}

// Both flags change together, so either leaf can undo the other: using one opens both, and using
// the second then closes both.
void DoubleDoor::Open() {
  DoubleDoor* other = OtherLeaf();
  isOpen = true;
  if (animators[0]) animators[0]->Play("Open");
  if (other) other->isOpen = true;
  if (animators[1]) animators[1]->Play("Open");
}

void DoubleDoor::Close() {
  DoubleDoor* other = OtherLeaf();
  CarveOff();
  if (other) other->CarveOff();
  isOpen = false;
  if (animators[0]) animators[0]->Play("Close");
  if (other) other->isOpen = false;
  if (animators[1]) animators[1]->Play("Close");
}

// ---- DoorSE ----

void DoorSE::OnCreate() {
  audioSource = gameObject().GetComponent<AudioSource>();
  // Kept once, because each play overwrites the source's volume.
  if (audioSource) vol = audioSource->volume;
}

void DoorSE::Open() {
  if (audioSource && !audioClips.empty()) PlayFixtureSound(*audioSource, vol, audioClips[0]);
}

void DoorSE::Close() {
  if (audioSource && audioClips.size() > 1) PlayFixtureSound(*audioSource, vol, audioClips[1]);
}

}  // namespace ky
