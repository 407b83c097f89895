/*
 * Loads the saved settings into the engine, the audio sources and the sliders on creation, then
 * carries each later slider move to the same places and to storage. A sound handler reads its
 * slider into volume, rescales its sources from that and stores the level, so volume is what the
 * load and the moves share. The language marks are repainted from OnLanguageChanged, not from the
 * button's handler.
 */
#include "game/title/title_option.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/controls.h"

namespace ky {

namespace {
// The handlers pass the current level as fallback, so a scene without that slider keeps its level.
float Value(const std::vector<Slider*>& s, std::size_t i, float fallback) {
  return i < s.size() && s[i] ? s[i]->value() : fallback;
}
}  // namespace

void TitleOption::OnCreate() {
  const PrefsStore* prefs = engine().Service<PrefsStore>();
  volume = ReadSoundLevels(engine(), sliders);
  ApplyMusic();
  ApplySE();

  const float gamma = ReadBrightness(engine());
  engine().gamma = gamma;
  if (brightnessSlider) brightnessSlider->SetValueWithoutNotify(gamma);
  PaintBrightnessMarks(brightnessMarks, gamma);
  if (sensitivitySlider) sensitivitySlider->SetValueWithoutNotify(prefs ? prefs->GetFloat("sensitive", 0.25f) : 0.25f);
  ShowLanguage();
}

void TitleOption::ApplyMusic() {
  // Each pass starts from the base constant, not the source's present volume, so repeated moves do
  // not compound: level 0.5 gives 0.4 * 0.5 = 0.2.
  for (std::size_t i = 0; i < _BGM.size() && i < kBGMVolume.size(); ++i)
    if (_BGM[i]) _BGM[i]->volume = kBGMVolume[i] * volume[0];
}

void TitleOption::ApplySE() {
  for (std::size_t i = 0; i < _SE.size() && i < kSEVolume.size(); ++i)
    if (_SE[i]) _SE[i]->volume = kSEVolume[i] * volume[1];
}

void TitleOption::MusicVolume() {
  volume[0] = Value(sliders, 0, volume[0]);
  ApplyMusic();
  StoreSoundLevel(engine(), 0, volume[0]);
}

void TitleOption::SEVolume() {
  volume[1] = Value(sliders, 1, volume[1]);
  ApplySE();
  StoreSoundLevel(engine(), 1, volume[1]);
}

void TitleOption::Brightness() {
  if (!brightnessSlider) return;
  SetBrightness(engine(), brightnessSlider->value());
  // Takes gamma from the engine, so the marks show what SetBrightness left there.
  PaintBrightnessMarks(brightnessMarks, engine().gamma);
}

void TitleOption::Sensitivity() {
  if (!sensitivitySlider) return;
  if (PrefsStore* prefs = engine().Service<PrefsStore>()) prefs->SetFloat("sensitive", sensitivitySlider->value());
}

void TitleOption::Language(int n) { SwitchLanguage(engine(), n); }

void TitleOption::OnLanguageChanged() { ShowLanguage(); }

void TitleOption::ShowLanguage() { ShowLanguageMarks(engine(), languageMarks); }

void TitleOption::OnOptionChanged(std::string_view key) {
  if (key == "hrtf") ApplyHeadphones(engine());
}

}  // namespace ky
