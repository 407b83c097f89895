/*
 * Opens and closes the door and rack as a pair. Set() follows `animator` and `slide` to write one
 * flag to both parts, so a use of either reads the same state, and OnFrame() then moves the rack
 * toward it.
 */
#include "game/interaction/shokusenki.h"

#include "game/interaction/slide_door.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"

namespace ky {

void Shokusenki::InteractDoor() {
  if (isOpen)
    Close();
  else
    Open();
}

void Shokusenki::Set(bool open, const char* state) {
  if (animator) {
    if (auto* door = animator->gameObject().GetComponent<Shokusenki>()) door->isOpen = open;
    animator->Play(state);
  }
  if (slide)
    if (auto* rack = slide->GetComponent<Shokusenki>()) rack->isOpen = open;
}

void Shokusenki::Open() { Set(true, "Open"); }
void Shokusenki::Close() { Set(false, "Close"); }

void Shokusenki::OnFrame() {
  if (U) SlideLocal(transform(), 1, isOpen, minPos, maxPos, speed);
}

}  // namespace ky
