/*
 * Moves the player between scenes, keeps the selected difficulty in step with its image and its
 * saved value, and runs the erase dialogue. The saved level is read into difficulty before its
 * image is shown or its button clicked. The erase goes from DeleteSaveData through
 * DeleteSaveDataAgain to DeleteSaveDataConfirmed, and a question that is null is passed over.
 */
#include "game/title/title_script.h"

#include "game/core/difficulty.h"
#include "game/core/sound_effect.h"
#include "game/title/button_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/graphic.h"

namespace ky {

void TitleScript::OnCreate() {
  engine().targetFrameRate = 60;
  if (images.empty()) return;

  const PrefsStore* prefs = engine().Service<PrefsStore>();
  difficulty = ReadDifficulty(prefs);
  ShowSprite(difficulty, 1);
  // difficulty already holds the saved level, so a click that leads back to Difficulty with this
  // number returns early, without a sound or a write.
  if (difficulty < static_cast<int>(buttons.size()) && buttons[difficulty]) buttons[difficulty]->PointerClick();

  // The marks announce a hard level opened by the first clear that the
  // unlock has not yet been played for. The first clear stores "end" 0, so
  // the marks follow the clear count, not the ending selector.
  const bool cleared = prefs && prefs->GetInt("Clear", 0) >= 1;
  const bool unlockPlayed = prefs && prefs->GetInt("hard", 0) != 0;
  if (cleared && !unlockPlayed)
    for (GameObject* mark : _new)
      if (mark) mark->SetActive(true);
}

void TitleScript::ShowSprite(int level, int sprite) {
  if (level < 0 || level >= static_cast<int>(images.size()) || !images[level]) return;
  if (sprite < static_cast<int>(sprites.size())) images[level]->sprite = sprites[sprite];
}

void TitleScript::StartButton() { engine().SwitchScene("MainScene"); }

void TitleScript::TitleButton() { engine().SwitchScene("TitleScene"); }

void TitleScript::EndingButton() { engine().SwitchScene("Ending"); }

void TitleScript::Difficulty(int n) {
  n = std::clamp(n, 0, 2);
  if (n == difficulty) return;
  if (soundEffect) soundEffect->Play(0);
  // The old image is reset while difficulty still names it; the assignment below loses the old
  // level.
  ShowSprite(difficulty, 0);
  if (PrefsStore* prefs = engine().Service<PrefsStore>()) prefs->SetInt("difficulty", n);
  difficulty = n;
  ShowSprite(n, 1);
}

void TitleScript::DeleteSaveData() {
  if (deleteConfirm) {
    deleteConfirm->SetActive(true);
    return;
  }
  DeleteSaveDataConfirmed();
}

void TitleScript::DeleteSaveDataAgain() {
  if (deleteConfirm) deleteConfirm->SetActive(false);
  if (deleteConfirmFinal) {
    deleteConfirmFinal->SetActive(true);
    return;
  }
  DeleteSaveDataConfirmed();
}

void TitleScript::DeleteSaveDataConfirmed() {
  DeleteSaveDataCancel();
  // The erase comes before the switch, so the new title scene's OnCreate reads the emptied store
  // and not the old progress.
  if (PrefsStore* prefs = engine().Service<PrefsStore>()) prefs->DeleteAll();
  engine().SwitchScene("TitleScene");
}

void TitleScript::DeleteSaveDataCancel() {
  if (deleteConfirm) deleteConfirm->SetActive(false);
  if (deleteConfirmFinal) deleteConfirmFinal->SetActive(false);
}

}  // namespace ky
