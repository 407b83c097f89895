// The start of a run: shown by the title's start control, it darkens the
// screen and fades the title music out over `fadeIn` seconds, then starts
// the run. The start request repeats each frame until the switch happens.
#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace ky {

class AudioSource;
class Image;
class TitleScript;

class StartBlackOut : public Component {
 public:
  // Scene-set values.
  TitleScript* titleScript = nullptr;
  float fadeIn = 1;  // seconds
  AudioSource* _BGM = nullptr;  // the title music

  void OnEnable() override;
  void OnFrame() override;

 private:
  Image* image_ = nullptr;
  Color color_;
  float vol_ = 0;
};

}  // namespace ky
