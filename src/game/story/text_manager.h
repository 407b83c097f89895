// The narration box: looks a line up, sizes the box to the finished text,
// then types it one character per step on the delayed call "WriteText",
// with a blip per letter, a pause after each sentence end and a longer one
// before each line break, and shows its "next" control when done. Every
// text pauses the game; the sequence that owns the box ends the pause.
//
// The box's own object carries the Text widget it types into and the
// TextSizeFitter that sizes it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "game/story/typewriter_box.h"

namespace ky {

class Animator;
struct Operation;
class SoundEffect;
class ZarnLocalizationScript;
class Text;

class TextManager : public TypewriterBox {
 public:
  TextManager();

  bool en = false;
  float f = 0.05f;
  float speed = 1;
  int n = 0;
  std::vector<std::string> strings;
  std::vector<std::string> mark;
  Animator* panel = nullptr;
  int endNumber = 0;
  std::vector<GameObject*> end;
  std::vector<GameObject*> skipButton;
  SoundEffect* se = nullptr;
  int soundNumber = 0;
  ZarnLocalizationScript* localizationScript = nullptr;
  std::string ukiwaNum;
  GameObject* clearTime = nullptr;

  // Shows the text of key `a` and starts typing it (pausing the game).
  void SetText(const std::string& a);
  // One typing step; schedules the next until the text is out.
  void WriteText();
  void ChangeSound(int number);

  // The "next" control answers to the sequence that owns the box: the
  // opening, the ring box, an ending. `op` is an operation of `owner`
  // without argument; the claim holds until another owner claims the box.
  void Claim(Component& owner, std::string_view op);
  // The "next" control: clears the box, then carries the owner's sequence
  // on. With no owner it only clears the box.
  void Next();
  // Half speed from the next step on; SlowReset goes back to normal.
  void Slow();
  void SlowReset();

  // The fixed list of `strings`, driven by scene controls.
  void TextButton();
  void End1Skip();
  void End2Skip();
  void End3Skip();
  void EndingName();

  void OnStart() override;

 private:
  void UpdateSize();
  void EndSkip(int number, int endValue);

  Component* owner_ = nullptr;
  const Operation* next_ = nullptr;
  std::string scratch_, fitted_;  // working buffers of SetText, kept to spare allocations
  std::u32string silent_;  // first code points of `mark`
};

}  // namespace ky
