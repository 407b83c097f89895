/*
 * Opens and closes the in-game menu and applies its brightness and language controls. MenuOpen
 * pauses the world and lowers the sound; MenuClose undoes both, but lifts the pause only if this
 * menu set it, which pausedByMenu_ carries from one to the other. OnInterrupted goes through
 * MenuOpen, so an automatic opening closes the same way.
 */
#include "game/title/game_menu.h"

#include "game/core/pause_script.h"
#include "game/title/audio_volume_script.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/controls.h"

namespace ky {

void GameMenu::OnCreate() {
  const float gamma = ReadBrightness(engine());
  engine().gamma = gamma;
  // Set without notifying, so that filling in the starting value does not count as a change by the
  // player.
  if (brightnessSlider) brightnessSlider->SetValueWithoutNotify(gamma);
  PaintBrightnessMarks(brightnessMarks, gamma);
  ShowLanguage();
}

void GameMenu::MenuButton() {
  if (open_)
    MenuClose();
  else
    MenuOpen();
}

void GameMenu::MenuOpen() {
  if (open_) return;
  open_ = true;
  if (panel) panel->SetActive(true);
  if (audioVolume) audioVolume->Menu();
  // The pause is one flag: the menu resumes only a world it stopped itself,
  // never one that a text box or the game over is holding.
  PauseScript* pause = PauseScript::instance.Get();
  pausedByMenu_ = pause && !pause->IsPaused();
  if (pausedByMenu_) pause->PauseButton();
}

void GameMenu::MenuClose() {
  if (!open_) return;
  open_ = false;
  if (panel) panel->SetActive(false);
  // Withdraws a question left unanswered, so it is not already showing at the next opening.
  KeepPlaying();
  if (audioVolume) audioVolume->MenuReset();
  PauseScript* pause = PauseScript::instance.Get();
  if (pausedByMenu_ && pause && pause->IsPaused()) pause->PauseEnd();
  pausedByMenu_ = false;
}

void GameMenu::AskToTitle() {
  if (open_ && leaveQuestion) leaveQuestion->SetActive(true);
}

void GameMenu::KeepPlaying() {
  if (leaveQuestion) leaveQuestion->SetActive(false);
}

void GameMenu::OnInterrupted() {
  PauseScript* pause = PauseScript::instance.Get();
  if (!open_ && pause && !pause->IsPaused()) MenuOpen();
}

void GameMenu::Brightness() {
  if (!brightnessSlider) return;
  SetBrightness(engine(), brightnessSlider->value());
  // The marks are painted from the engine's gamma, read after SetBrightness, not from the slider.
  PaintBrightnessMarks(brightnessMarks, engine().gamma);
}

void GameMenu::Language(int n) { SwitchLanguage(engine(), n); }

void GameMenu::OnLanguageChanged() { ShowLanguage(); }

void GameMenu::ShowLanguage() { ShowLanguageMarks(engine(), languageMarks); }

}  // namespace ky
