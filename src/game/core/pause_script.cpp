/*
 * Stops and resumes the scene by flipping one flag and passing the change on to the creature, the
 * player and the interface.
 */
#include "game/core/pause_script.h"

#include "game/core/pause_listener.h"
#include "game/core/player.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"

namespace ky {

InstanceSlot<PauseScript> PauseScript::instance;

void PauseScript::OnCreate() { instance.Claim(this); }

void PauseScript::PauseButton() {
  if (pause) return;
  // Set before the calls below, so a nested request returns at the guard.
  pause = true;
  if (creature) creature->PauseButton();
  if (player) player->PauseButton();
  if (gameUI) gameUI->SetActive(false);
  if (canvas) canvas->SetEnabled(false);
}

void PauseScript::PauseEnd() {
  if (!pause) return;
  pause = false;
  if (creature) creature->PauseEnd();
  if (player) player->PauseEnd();
  if (gameUI) gameUI->SetActive(true);
  if (canvas) canvas->SetEnabled(true);
}

}  // namespace ky
