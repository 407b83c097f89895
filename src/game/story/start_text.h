// The opening: the player wakes up in the facility and talks to himself,
// the screen blacks out, he finds a strange box and takes it, and a hint
// says where picked-up items are listed. A step machine over fifteen lines
// typed in the narration box; the world stays paused until the opening
// ends or is skipped past its last line.
#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace ky {

class Fade;
class FadeText;
class SoundEffect;
class TextManager;

class StartText : public Component {
 public:
  StartText();

  int n = 0;
  // Keys of the opening lines: 0-12 the monologue, 13 the box obtained,
  // 14 the inventory hint. The scene may give its own list of 15.
  std::vector<std::string> start;
  Fade* fadePanel = nullptr;
  FadeText* fadeText = nullptr;
  GameObject* box = nullptr;
  GameObject* box2 = nullptr;
  GameObject* skipButton = nullptr;
  TextManager* textManager = nullptr;
  SoundEffect* soundEffect = nullptr;
  // The camera; its object carries the camera's animator, its parent is
  // the player's body.
  GameObject* _cam = nullptr;
  // Key of the black-out's caption, put into fadeText's widget (localized)
  // as it fades in; empty leaves the widget's text as the scene set it.
  std::string caption;

  // Performs the current step and advances.
  void Text();
  // Skips ahead from wherever the opening is: the monologue to the box
  // animation, the box to its pickup, the pickup line to the end. The
  // black-out's end carries the read opening on through it too.
  void StartSkip();
  // The skip control: ends the whole opening at once, from its first
  // moment, with the box taken and the player in control.
  void SkipOpening();
  // True once the opening was skipped whole: the camera's wake-up event
  // then has no opening to begin.
  bool skipped() const { return skipped_; }
  // What carries the opening on after the black-out of step 11: the scene
  // binds the black-out's FadeInEnd here. While the opening waits at the
  // box step it plays the camera's box animation ("GameStart2"), whose
  // event performs that step; at any other time (the same panel blacks out
  // the game over) it does nothing.
  void PlayBoxAnimation();
  // Hands the camera's turn to the body, so the player goes on looking
  // where the camera looked.
  void RotationReset();

  // Remembers the camera's pose as the scene sets it (standing, looking
  // ahead), before the wake-up animation moves it.
  void OnCreate() override;

 private:
  void Type(int line);
  // Hands control to the player, the box's voice back to its blips.
  void EndOpening();
  bool skipped_ = false;
  // The camera's standing pose and view angle, where a skip leaves it.
  Vec3 camRestPosition_{0, 0, 0};
  Quat camRestRotation_{1, 0, 0, 0};
  float camRestFov_ = 0;
};

}  // namespace ky
