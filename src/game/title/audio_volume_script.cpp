#include "game/title/audio_volume_script.h"

#include "game/creature/creature.h"
#include "game/title/settings.h"
#include "platform/audio/audio_source.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/controls.h"

namespace ky {

void AudioVolumeScript::OnCreate() {
  volume = ReadSoundLevels(engine(), sliders);
  SetMusic(1);
  SetSE();
  SetOther(1, true);
  // The chase music is the creature's own; without this it would play at
  // its scene value until the menu's slider first moved.
  if (creature) creature->volume = volume[0];
}

void AudioVolumeScript::SetMusic(float factor) {
  for (std::size_t i = 0; i < _BGM.size() && i < kBGMVolume.size(); ++i)
    if (_BGM[i]) _BGM[i]->volume = kBGMVolume[i] * volume[0] * factor;
}

void AudioVolumeScript::SetSE() {
  for (std::size_t i = 0; i < _SE.size() && i < kSEVolume.size(); ++i)
    if (_SE[i]) _SE[i]->volume = kSEVolume[i] * volume[1];
}

void AudioVolumeScript::SetOther(float factor, bool includeFirst) {
  for (std::size_t i = includeFirst ? 0 : 1; i < _other.size() && i < kOtherVolume.size(); ++i)
    if (_other[i]) _other[i]->volume = kOtherVolume[i] * volume[1] * factor;
}

void AudioVolumeScript::MusicVolume() {
  if (sliders.size() > 0 && sliders[0]) volume[0] = sliders[0]->value();
  SetMusic(kMenuFactor);
  if (creature) creature->volume = volume[0];
  StoreSoundLevel(engine(), 0, volume[0]);
}

void AudioVolumeScript::SEVolume() {
  if (sliders.size() > 1 && sliders[1]) volume[1] = sliders[1]->value();
  SetSE();
  // Other source 0 stays as the menu left it.
  SetOther(kMenuFactor, false);
  StoreSoundLevel(engine(), 1, volume[1]);
}

void AudioVolumeScript::Menu() {
  SetMusic(kMenuFactor);
  if (!_other.empty() && _other[0]) _other[0]->volume = 0;
  SetOther(kMenuFactor, false);
}

void AudioVolumeScript::MenuReset() {
  SetMusic(1);
  SetOther(1, true);
}

void AudioVolumeScript::Off(AudioSource* s) {
  if (s) s->gameObject().SetActive(false);
}

void AudioVolumeScript::Ending() {
  end_ = true;
  // Music source 0 keeps sounding while it fades (the frame step switches it
  // off at silence); music source 1 and the other sources stop at once.
  if (_BGM.size() > 1) Off(_BGM[1]);
  for (AudioSource* s : _other) Off(s);
  if (_other.size() > 6 && _other[6]) _other[6]->gameObject().SetActive(true);
}

void AudioVolumeScript::OnFrame() {
  if (!end_ || _BGM.empty() || !_BGM[0]) return;
  AudioSource& s = *_BGM[0];
  if (!s.gameObject().activeSelf()) return;
  const float step = engine().clock().deltaTime * kBGMVolume[0] * volume[0];
  s.volume -= step;
  // A music level of 0 has nothing to fade.
  if (s.volume <= 0 || volume[0] <= 0) {
    s.volume = 0;
    Off(&s);
  }
}

void AudioVolumeScript::Save(int n) {
  if (PrefsStore* prefs = engine().Service<PrefsStore>()) prefs->SetInt("end", n);
}

void AudioVolumeScript::OnOptionChanged(std::string_view key) {
  if (key == "hrtf") ApplyHeadphones(engine());
}

}  // namespace ky
