/*
 * A toggle sets the direction and OnFrame walks the door there, so a toggle in mid-slide reverses
 * it from where it stands.
 */
#include "game/interaction/slide_door.h"

#include <algorithm>

#include "game/interaction/fixture_sound.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"

namespace ky {

float SlideStep(float x, bool open, float minPos, float maxPos, float speed) {
  // From 0.9 with `speed` 0.25 and `maxPos` 1 this returns 1, not 1.15. An open part already
  // beyond `maxPos` is left there.
  if (open && x < maxPos) return std::min(x + speed, maxPos);
  if (!open && x > minPos) return std::max(x - speed, minPos);
  return x;
}

void SlideDoor::OnCreate() {
  audioSource = gameObject().GetComponent<AudioSource>();
  if (audioSource) vol = audioSource->volume;
}

void SlideDoor::InteractDoor() {
  if (isOpen)
    Close();
  else
    Open();
}

void SlideDoor::Open() {
  if (audioSource) PlayFixtureSound(*audioSource, vol, audioClip);
  isOpen = true;
}

void SlideDoor::Close() {
  if (audioSource) PlayFixtureSound(*audioSource, vol, audioClip);
  isOpen = false;
}

void SlideDoor::Creature() {
  if (!isOpen) Open();
}

void SlideDoor::OnFrame() {
  Vec3 p = transform().localPosition();
  float x = SlideStep(p.x, isOpen, minPos, maxPos, speed);
  // Exact comparison works because SlideStep returns `x` itself at rest.
  if (x == p.x) return;
  p.x = x;
  transform().SetLocalPosition(p);
}

}  // namespace ky
