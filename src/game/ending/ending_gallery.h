// The ending gallery (scene "Ending"): one button per ending, locked until
// the ending has been seen, with hints for some of the locked ones.
// Choosing an ending stores the selector "end" that tells it, prepares the
// choice panels so that they offer the answers leading to it, blacks the
// screen out and starts the same EndText that tells the endings after a
// clear. EndingAudio scales the scene's volumes by the saved settings.
#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace ky {

class Animator;
class AudioSource;
class EndText;
class Fade;

class EndingTest : public Component {
 public:
  Fade* fade = nullptr;
  Animator* panel = nullptr;  // the selection panel; "FadeOut" hides it
  EndText* endText = nullptr;
  std::vector<std::string> _achieveName;
  std::vector<GameObject*> _lock;
  std::vector<GameObject*> _button;
  std::vector<GameObject*> _hint = std::vector<GameObject*>(6, nullptr);
  std::vector<GameObject*> _yes = std::vector<GameObject*>(2, nullptr);
  std::vector<GameObject*> _no = std::vector<GameObject*>(2, nullptr);

  // Ending button n. Only the first choice counts until that ending is
  // over: a second tap during the black-out would start the ending twice.
  void SelectButton(int n);
  // The black-out after a choice is complete (the fade's FadeInEnd).
  void EndingStart();
  void Text();

  void OnStart() override;

 private:
  bool selected_ = false;
};

class EndingAudio : public Component {
 public:
  std::vector<AudioSource*> music;
  std::vector<AudioSource*> se;

  void OnStart() override;
};

}  // namespace ky
