// The in-game menu: the sound sliders, the brightness, the language and the
// look sensitivity, reached from the game's settings control (and, through
// MenuButton, from any key or gamepad button bound to it). While it is open
// the world is paused and the music lowered. It also opens by itself when the
// player is taken away from a run in play (focus lost, tab hidden, phone
// upright), so the game comes back paused, never straight into play.
#pragma once
#include <vector>

#include "game/title/settings.h"
#include "platform/core/component.h"
#include "platform/core/interruption.h"

namespace ky {

class AudioVolumeScript;
class GameObject;
class Image;
class Slider;

class GameMenu : public Component, public LanguageListener, public InterruptionListener {
 public:
  // Scene-set values.
  GameObject* panel = nullptr;             // the menu, hidden while closed
  AudioVolumeScript* audioVolume = nullptr;
  Slider* brightnessSlider = nullptr;
  std::vector<Image*> brightnessMarks;
  std::vector<GameObject*> languageMarks;
  // "To the title" asks first: leaving drops the run in play, and the
  // control sits beside Resume under a thumb. Hidden until asked.
  GameObject* leaveQuestion = nullptr;

  // Opens the menu when closed, closes it when open.
  void MenuButton();
  void MenuOpen();
  void MenuClose();
  // Bound to "To the title" and to the question's "Cancel".
  void AskToTitle();
  void KeepPlaying();
  // Bound to the menu's brightness slider and language buttons.
  void Brightness();
  void Language(int n);

  bool isOpen() const { return open_; }

  void OnCreate() override;
  void OnLanguageChanged() override;
  // Opens the menu over a world in play; a world that something else holds
  // (a text box, the opening, a catch) is already stopped and left as it is.
  void OnInterrupted() override;

 private:
  void ShowLanguage();
  bool open_ = false;
  bool pausedByMenu_ = false;
};

}  // namespace ky
