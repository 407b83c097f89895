#include "game/story/game_start_script.h"

#include "game/core/pause_script.h"
#include "game/story/fade.h"
#include "game/story/start_text.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"

namespace ky {

void GameStartScript::DisableAnimator() {
  if (auto* a = gameObject().GetComponent<Animator>()) a->SetEnabled(false);
}

void GameStartScript::WakeUp() {
  if (audioSource) audioSource->Play();
}

void GameStartScript::GameStart() {
  // After an opening skipped whole, even the first call is a retry's return
  // to play: the wake-up animation that would begin the opening was stopped.
  if (!start && !startText->skipped()) {
    start = true;
    startText->Text();
    DisableAnimator();
    return;
  }
  start = true;
  DisableAnimator();
  if (PauseScript* p = PauseScript::instance.Get()) p->PauseEnd();
}

void GameStartScript::BoxGet() {
  startText->Text();
  DisableAnimator();
}

void GameStartScript::BlackOut() {
  blackOutPanel->FadeIn();
}

void GameStartScript::GameOver() {
  gameOverPanel->SetActive(true);
  blackOutPanel->gameObject().SetActive(false);
}

}  // namespace ky
