// Receiver of the camera's animation events around a run: the wake-up, the
// first start (which begins the opening), the box pickup, the game-over
// black-out and panel, and the return to play after a retry. It sits on
// the object whose animator plays the camera animations.
#pragma once
#include <vector>

#include "platform/core/component.h"

namespace ky {

class AudioSource;
class Canvas;
class Fade;
class PauseScript;
class StartText;
class TextManager;

class GameStartScript : public Component {
 public:
  std::vector<Canvas*> canvases;
  PauseScript* pauseScript = nullptr;
  TextManager* textManager = nullptr;
  StartText* startText = nullptr;
  AudioSource* audioSource = nullptr;
  GameObject* gameOverPanel = nullptr;
  Fade* blackOutPanel = nullptr;

  // Plays the wake-up sound.
  void WakeUp();
  // First call: begins the opening (which keeps the world paused); later
  // calls (after a retry): resume play.
  void GameStart();
  // The box animation's event: the opening's box step.
  void BoxGet();
  // Fades the screen to black.
  void BlackOut();
  // Shows the game-over panel and removes the black panel.
  void GameOver();

  bool started() const { return start; }

 private:
  void DisableAnimator();
  bool start = false;
};

}  // namespace ky
