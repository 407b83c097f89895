// The ending director. After the walk out (GameClear) or a choice in the
// gallery, EndText tells one of five endings:
//   END1 and END2, narrated, for the first and second clear;
//   from the third clear on, a first line and a choice: go home (the rest
//   of END2) or turn around, which leads to the turning point: the
//   creature's voice, the box, and a second choice: look away (END3) or
//   look into the box, the true-end sequence; then, by the selector "end",
//   TRUE END (ten voice lines, the last two slowed, the last in red) or,
//   after TRUE END has been seen on hard, HAPPY END, whose last choice is
//   to refuse (asked again) or to break the ring (the finale).
// It is a step machine: Text() performs the current step of the route
// `yesNo` and advances `count`. A step that shows a line waits for the
// box's "next" control (which clears the box and calls Text()); the other
// steps schedule Text() themselves or wait for a fade or an animation
// event. Each ending ends on its title, the clear time and its title key
// written as seen. The game stays paused throughout.
#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace ky {

class Animator;
class AudioClip;
class AudioSource;
class Fade;
class Image;
class TextManager;
class TextManager2;

// The routes through the endings. The choice buttons of the ending scene send
// these numbers, so they stay as they are.
enum class EndRoute : int {
  First = 0,       // chosen by the clears so far: END1, END2 or the first choice
  GoHome = 1,      // the first choice's "go home": the rest of END2
  TurnAround = 2,  // the first choice's "turn around": the turning point
  LookAway = 3,    // the second choice's "look away": END3
  LookIn = 4,      // the second choice's "look into the box"
  LastWords = 5,   // after the box: TRUE END or HAPPY END, by the selector
  Refuse = 6,      // the third choice's "refuse": asked again
  Accept = 7,      // the third choice's "break the ring": the finale
};

// The ending titles, which are also their preference keys, by index:
// END1, END2, END3, TRUE END, HAPPY END.
extern const char* const kEndingTitles[5];

class EndText : public Component {
 public:
  EndText();

  EndRoute yesNo = EndRoute::First;  // the route, as the answers set it
  int count = 0;   // step within the route
  std::string end1;
  std::vector<std::string> end2, end3, trueEnd, happyEnd, happyN, happyY;
  // The fixed narration line of the turning point.
  std::string yesLine;

  GameObject* skipButton = nullptr;
  Fade* blackOutPanel = nullptr;  // its object's animator has "FadeIn2" (the title fade)
  float voiceStartTime = 0.2f;
  GameObject* creatureVoice = nullptr;
  Fade* boxPanel = nullptr;
  GameObject* ukiwaBox = nullptr;
  GameObject* boxImage = nullptr;
  AudioSource* audioSource = nullptr;
  AudioClip* audioClip = nullptr;
  GameObject* _BGM = nullptr;
  GameObject* hikari = nullptr;
  GameObject* particle = nullptr;
  GameObject* collectionImage = nullptr;
  Animator* whiteOutPanel = nullptr;
  AudioSource* gameOverAudioSource = nullptr;
  AudioClip* gameOverAudioClip = nullptr;
  GameObject* gameOverImage = nullptr;
  Image* trueEndImage = nullptr;
  GameObject* audioSoto = nullptr;
  Animator* happtEndPanel = nullptr;
  Animator* ukiwaImage = nullptr;
  GameObject* ukiwaBreakPanel = nullptr;
  float ukiwaDragTime = 0;
  float maxUkiwaDragTime = 3;
  Animator* breakUkiwa = nullptr;
  GameObject* breakButton = nullptr;
  std::vector<GameObject*> yesNoPanel = std::vector<GameObject*>(3, nullptr);
  std::vector<GameObject*> endNumberTexts = std::vector<GameObject*>(5, nullptr);
  int endNumber = 0;
  GameObject* clearTime = nullptr;
  TextManager* textManager = nullptr;
  TextManager2* textManager2 = nullptr;

  // Performs the current step of the route and advances.
  void Text();
  // An answer, a route's number (GoHome, TurnAround, LookAway, LookIn,
  // Refuse, Accept). The answer closes the choice panels.
  void YesNoButton(int n);
  // The skip control of the narrated endings: straight to the title. It
  // hides itself and ends the route, so a second press changes nothing.
  void Skip();
  // The ending's title: fade, title key written as seen, title and time 3 s later.
  void EndingName(int i);
  void EndingName2();
  // The "_Noise" float of trueEndImage's material, for animation events.
  void Noise();
  void NoiseStop();

  // The ring-break timer: the hold-to-shake control adds each held frame.
  // The ring breaks once, when the time is reached; later calls change
  // nothing, so the break animations are not restarted every frame.
  void UkiwaBeginDrag() {}
  void UkiwaDrag();
  void UkiwaEndDrag() { ukiwaDragTime = 0; }
  bool ukiwaBroken() const { return ukiwaBroken_; }

  // True once the ending's title step has run.
  bool finished() const { return finished_; }
  // The safe mode's noise: each cue turns the noise up or down over a fade
  // instead of at once, so the bursts blur into a slow swell.
  void OnFrame() override;

 private:
  int EndSelector() const;
  void End1();
  void End2();
  void End3();
  void Yes();
  void TrueEndStep();
  void TrueEndText();
  void HappyEndText();
  void Narrate(const std::string& key);
  void Speak(const std::string& key);
  void Speaker(const char* name, int sound);
  void ClearNarration();

  bool finished_ = false;
  void SetNoise(float target);
  float noise_ = 0, noiseTarget_ = 0;
  bool ukiwaBroken_ = false;
};

}  // namespace ky
