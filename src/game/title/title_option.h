// The title screen's settings page: the music and sound-effect sliders
// (saved as "music" and "se"; each source plays at its base volume times the
// level), the brightness with its test picture, the language and the look
// sensitivity.
#pragma once
#include <array>
#include <vector>

#include "game/title/settings.h"
#include "game/core/options.h"
#include "platform/core/component.h"

namespace ky {

class AudioSource;
class Image;
class Slider;

class TitleOption : public Component, public LanguageListener, public OptionListener {
 public:
  // Scene-set values.
  std::vector<Slider*> sliders;       // 0: music, 1: sound effects
  std::vector<AudioSource*> _BGM;     // at most two music sources
  std::vector<AudioSource*> _SE;      // at most two sound-effect sources
  Slider* brightnessSlider = nullptr;
  std::vector<Image*> brightnessMarks;  // the test picture, darkest first
  Slider* sensitivitySlider = nullptr;
  std::vector<GameObject*> languageMarks;  // per language, shown on the selected one

  // The two levels: music, sound effects.
  std::array<float, 2> volume{0.5f, 0.5f};

  static constexpr std::array<float, 2> kBGMVolume{0.4f, 0.4f};
  static constexpr std::array<float, 2> kSEVolume{0.4f, 0.4f};

  // Bound to the sliders' value changes.
  void MusicVolume();
  void SEVolume();
  void Brightness();
  void Sensitivity();
  // Bound to the language buttons: 0 Japanese, 1 English.
  void Language(int n);

  void OnCreate() override;
  void OnLanguageChanged() override;
  // The headphone setting is heard at once.
  void OnOptionChanged(std::string_view key) override;

 private:
  void ApplyMusic();
  void ApplySE();
  void ShowLanguage();
};

}  // namespace ky
