// The speaker box: the typewriter box with a speaker's name above the text,
// a marker "¥" that raises `eventStart` where typing reaches it, a red line
// mode and the fixed flows of the cassette recordings and the true end. It
// does not pause the game and does not fill in "UKIWANUM".
#pragma once
#include <string>
#include <vector>

#include "game/story/typewriter_box.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace ky {

class Animator;
class AudioClip;
class AudioSource;
class SoundEffect;
class ZarnLocalizationScript;
class Text;

class TextManager2 : public TypewriterBox {
 public:
  TextManager2();

  bool en = false;
  ky::Text* nameText = nullptr;
  float f = 0.05f;
  int n = 0;
  std::vector<std::string> strings;
  std::vector<std::string> mark;
  std::string eventMark;
  Event eventStart;
  Animator* panel = nullptr;
  GameObject* trueEnd = nullptr;
  GameObject* skipButton = nullptr;
  std::vector<GameObject*> gameObjects;
  AudioSource* gameOver = nullptr;
  AudioClip* gameOverClip = nullptr;
  GameObject* gameOverImage = nullptr;
  SoundEffect* se = nullptr;
  int soundNumber = 1;
  // The cassette player's object. Its component is reached through its
  // registered operation Back(int), so that this box does not link against
  // the collection, which itself drives the box.
  GameObject* anntenn = nullptr;
  int number = 0;
  ZarnLocalizationScript* localizationScript = nullptr;
  GameObject* clearTime = nullptr;

  void SetText(const std::string& a);
  void WriteText();
  void ChangeSound(int number);
  // Shows the localized speaker name.
  void ChangeName(const std::string& name);
  // Doubles the interval; each call doubles it again.
  void Slow();
  // Types the following lines in red.
  void Red();

  void TextButton();
  void Collection();
  void CollectionSkip();
  void True();
  void TrueSkip();
  void EndingName();

  // Colour the lines are typed in: white, or red after Red().
  Color lineColor{1, 1, 1, 1};

  void OnStart() override;

 private:
  void UpdateSize();

  std::u32string silent_;
};

}  // namespace ky
