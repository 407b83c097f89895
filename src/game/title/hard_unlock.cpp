/*
 * Once "Clear" is above 0, the first UpdateLock stores "hard" and plays the unlocking animation;
 * later calls find it stored and go straight to Unlock2, which stops the animator and hides the
 * lock.
 */
#include "game/title/hard_unlock.h"

#include "game/core/sound_effect.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/prefs/prefs_store.h"

namespace ky {

void HardUnlock::UpdateLock() {
  PrefsStore* prefs = engine().Service<PrefsStore>();
  if (!prefs || prefs->GetInt("Clear", 0) <= 0) return;
  if (prefs->GetInt("hard", 0) != 0) {
    Unlock2();
    return;
  }
  prefs->SetInt("hard", 1);
  animator->Play("Unlock");
}

void HardUnlock::Unlock() {
  if (soundEffect) soundEffect->Play(7);
}

void HardUnlock::Unlock2() {
  animator->SetEnabled(false);
  _lock->SetActive(false);
}

}  // namespace ky
