// A sliding door: it rolls along its local X between the closed position
// `minPos` and the open position `maxPos` by `speed` each frame (a fixed step
// per frame, like the other sliding fixtures), sounding on every toggle.
#pragma once
#include "game/interaction/fixture_sound.h"

namespace ky {

class SlideDoor : public SoundingFixture {
 public:
  float minPos = 0;
  float maxPos = 0;
  float speed = 0;

  void Interact() { Toggle(); }
  void InteractDoor() { Toggle(); }

  void OnFrame() override;
};

// One frame of a sliding part along one local axis: toward `maxPos` while
// open, toward `minPos` while closed, stopping exactly at the bound. Returns
// the new coordinate (unchanged when already at the bound).
float SlideStep(float x, bool open, float minPos, float maxPos, float speed);
// The same step applied to a transform's local position along `axis` (0 x,
// 1 y, 2 z), writing it only when it moves.
void SlideLocal(Transform& t, int axis, bool open, float minPos, float maxPos, float speed);

}  // namespace ky
