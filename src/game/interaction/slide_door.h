// A sliding door: it rolls along its local X between the closed position
// `minPos` and the open position `maxPos` by `speed` each frame (a fixed step
// per frame, like the other sliding fixtures), sounding on every toggle.
#pragma once
#include "game/core/openable.h"
#include "platform/core/component.h"

namespace ky {

class AudioClip;
class AudioSource;

class SlideDoor : public Openable {
 public:
  bool isOpen = false;
  float minPos = 0;
  float maxPos = 0;
  float speed = 0;
  AudioClip* audioClip = nullptr;

  // The player's entry (the interaction ray): toggles.
  void Interact() { InteractDoor(); }
  void InteractDoor();
  void Open();
  void Close();
  // The creature's entry: opens a closed door, leaves an open one alone.
  void Creature() override;
  bool IsOpen() const override { return isOpen; }

  void OnCreate() override;
  void OnFrame() override;

 private:
  float vol = 0;
  AudioSource* audioSource = nullptr;
};

// One frame of a sliding part along one local axis: toward `maxPos` while
// open, toward `minPos` while closed, stopping exactly at the bound. Returns
// the new coordinate (unchanged when already at the bound).
float SlideStep(float x, bool open, float minPos, float maxPos, float speed);

}  // namespace ky
