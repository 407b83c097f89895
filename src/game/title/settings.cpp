/*
 * Reads and writes the brightness, the sound levels and the language, and passes each to where it
 * takes effect: the engine's gamma, the audio buses or the string tables. The services are looked
 * up on each call and may be absent: without a store the defaults apply and nothing is saved, and
 * without an audio device or tables that step is skipped.
 */
#include "game/title/settings.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "game/core/options.h"
#include "game/story/zarn_localization_script.h"
#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/prefs/prefs_store.h"
#include "platform/text/string_tables.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/localized_text.h"

namespace ky {

float ReadBrightness(const Engine& engine) {
  const PrefsStore* prefs = engine.Service<PrefsStore>();
  const float g = prefs ? prefs->GetFloat("brightness", kDefaultBrightness) : kDefaultBrightness;
  // An edited store can hold anything; NaN fails every comparison.
  if (!(g == g)) return kDefaultBrightness;
  return std::clamp(g, kMinBrightness, kMaxBrightness);
}

void SetBrightness(Engine& engine, float gamma) {
  // std::clamp would let a NaN through, so it is replaced before the range is applied.
  if (!(gamma == gamma)) gamma = kDefaultBrightness;
  gamma = std::clamp(gamma, kMinBrightness, kMaxBrightness);
  engine.gamma = gamma;
  if (PrefsStore* prefs = engine.Service<PrefsStore>()) prefs->SetFloat("brightness", gamma);
}

std::array<float, 2> ReadSoundLevels(const Engine& engine, const std::vector<Slider*>& sliders) {
  const PrefsStore* prefs = engine.Service<PrefsStore>();
  std::array<float, 2> levels{prefs ? prefs->GetFloat("music", 0.5f) : 0.5f, prefs ? prefs->GetFloat("se", 0.5f) : 0.5f};
  // Sliders are matched by position, music first. A short list or a null entry only leaves a
  // slider undrawn; both levels still reach their buses below.
  for (std::size_t i = 0; i < sliders.size() && i < levels.size(); ++i)
    if (sliders[i]) sliders[i]->SetValueWithoutNotify(levels[i]);
  if (AudioDevice* dev = engine.Service<AudioDevice>()) {
    dev->SetBusLevel(AudioDevice::Bus::Music, BusGain(levels[0]));
    dev->SetBusLevel(AudioDevice::Bus::Effects, BusGain(levels[1]));
  }
  ApplyHeadphones(engine);
  return levels;
}

void ApplyHeadphones(const Engine& engine) {
  if (AudioDevice* dev = engine.Service<AudioDevice>()) dev->SetHrtf(OptionChoice(engine, "hrtf") == 1);
}

void StoreSoundLevel(const Engine& engine, int which, float level) {
  if (PrefsStore* prefs = engine.Service<PrefsStore>()) prefs->SetFloat(which == 0 ? "music" : "se", level);
  if (AudioDevice* dev = engine.Service<AudioDevice>())
    dev->SetBusLevel(which == 0 ? AudioDevice::Bus::Music : AudioDevice::Bus::Effects, BusGain(level));
}

// A negative base with a fractional exponent would give NaN, hence the floor at 0. At gamma 2 a
// grey of 0.04 becomes 0.2; at gamma 1 it stays as it is.
float BrightnessCurve(float v, float gamma) { return std::pow(std::max(v, 0.0f), 1.0f / gamma); }

void PaintBrightnessMarks(const std::vector<Image*>& marks, float gamma) {
  // Greys from 2 % to 14 %: the darkest is lost on a screen set too dark.
  for (std::size_t i = 0; i < marks.size(); ++i) {
    if (!marks[i]) continue;
    const float base = 0.02f + 0.03f * static_cast<float>(i);
    const float v = BrightnessCurve(base, gamma);
    marks[i]->color = Color{v, v, v, 1};
  }
}

int CurrentLanguage(const Engine& engine) {
  const StringTables* tables = engine.Service<StringTables>();
  return tables && tables->language() == Language::English ? 1 : 0;
}

void ShowLanguageMarks(const Engine& engine, const std::vector<GameObject*>& marks) {
  const int current = CurrentLanguage(engine);
  for (std::size_t i = 0; i < marks.size(); ++i)
    if (marks[i]) marks[i]->SetActive(static_cast<int>(i) == current);
}

void SwitchLanguage(Engine& engine, int n) {
  if (n != 0 && n != 1) return;
  const Language l = n == 1 ? Language::English : Language::Japanese;
  // Stored before the tables are looked up, so the choice is kept even when there are none to
  // switch.
  if (PrefsStore* prefs = engine.Service<PrefsStore>()) prefs->SetInt("language", n);
  StringTables* tables = engine.Service<StringTables>();
  if (!tables) return;
  tables->Select(l);
  // The game's lookups share one copy of the selected table.
  ZarnLocalizationScript::keyValuePairs = std::make_shared<const StringTable>(tables->Table(l));
  Scene* scene = engine.scene();
  if (!scene) return;
  // The tables and the shared copy must be switched before this walk, because the components
  // visited fill their texts from them. One component may match several of the casts, so each is
  // tried.
  for (const auto& o : scene->objects())
    for (const auto& c : o->components()) {
      if (auto* z = dynamic_cast<ZarnLocalizationScript*>(c.get())) z->myLocale = tables->localeName();
      // A LocalizedText that has not been shown yet takes its text when it is.
      if (auto* t = dynamic_cast<LocalizedText*>(c.get())) t->OnEnable();
      if (auto* listener = dynamic_cast<LanguageListener*>(c.get())) listener->OnLanguageChanged();
    }
}

}  // namespace ky
