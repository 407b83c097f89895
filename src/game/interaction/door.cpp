/*
 * Using a door flips `isOpen` and starts an animation state; the leaf then swings through the
 * animator. The flag changes as the swing begins, so using a door in mid-swing reverses it. A
 * double door keeps one state on two objects by writing its partner's flag along with its own, so
 * either leaf can be used next.
 */
#include "game/interaction/door.h"

#include "game/interaction/fixture_sound.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/nav/nav_obstacle.h"

namespace ky {

// ---- Door ----

NavObstacle* Door::Obstacle() const { return gameObject().GetComponent<NavObstacle>(); }

void Door::InteractDoor() {
  if (isOpen)
    Close();
  else
    Open();
}

void Door::Open() {
  isOpen = true;
  if (animator) animator->Play("Open");
}

void Door::Close() {
  CarveOff();
  isOpen = false;
  if (animator) animator->Play("Close");
}

void Door::Creature() {
  if (!isOpen) Open();
}

void Door::CarveOn() {
  if (NavObstacle* o = Obstacle()) o->SetCarving(true);
}

void Door::CarveOff() {
  if (NavObstacle* o = Obstacle()) o->SetCarving(false);
}

// ---- DoubleDoor ----

DoubleDoor* DoubleDoor::OtherLeaf() const {
  if (animators.size() < 2 || !animators[1]) return nullptr;
  // Entry 1 leads to the partner's object; the result is null if that object has no DoubleDoor.
  return animators[1]->gameObject().GetComponent<DoubleDoor>();
}

void DoubleDoor::InteractDoor() {
  if (isOpen)
    Close();
  else
    Open();
}

void DoubleDoor::Open() {
  DoubleDoor* other = OtherLeaf();
  isOpen = true;
  if (animators[0]) animators[0]->Play("Open");
  // The partner's flag is set directly, since calling its Open would start both animations a
  // second time.
  if (other) other->isOpen = true;
  if (animators[1]) animators[1]->Play("Open");
}

void DoubleDoor::Close() {
  DoubleDoor* other = OtherLeaf();
  CarveOff();
  // CarveOff reaches only the obstacle on its own object, so the partner needs its own call.
  if (other) other->CarveOff();
  isOpen = false;
  if (animators[0]) animators[0]->Play("Close");
  if (other) other->isOpen = false;
  if (animators[1]) animators[1]->Play("Close");
}

void DoubleDoor::Creature() {
  if (!isOpen) Open();
}

void DoubleDoor::CarveOn() {
  if (auto* o = gameObject().GetComponent<NavObstacle>()) o->SetCarving(true);
}

void DoubleDoor::CarveOff() {
  if (auto* o = gameObject().GetComponent<NavObstacle>()) o->SetCarving(false);
}

// ---- DoorSE ----

void DoorSE::OnCreate() {
  audioSource = gameObject().GetComponent<AudioSource>();
  // Read once, before any play overwrites the source's volume; reading it later would apply the
  // setting again on top of itself.
  if (audioSource) vol = audioSource->volume;
}

void DoorSE::Open() {
  if (audioSource && !audioClips.empty()) PlayFixtureSound(*audioSource, vol, audioClips[0]);
}

void DoorSE::Close() {
  if (audioSource && audioClips.size() > 1) PlayFixtureSound(*audioSource, vol, audioClips[1]);
}

}  // namespace ky
