#include "game/progress/achievements.h"

#include <algorithm>

#include "game/story/zarn_localization_script.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/ui_text.h"

namespace ky {

InstanceSlot<Achievement> Achievement::instance;

namespace {
// The popup sound plays at half the sound-effect level, read at every play.
constexpr float kPopupVolumeScale = 0.5f;
}  // namespace

void Achievements::OnCreate() { list_.reserve(32); }

// The explicit string_view selects the other overload; passing name as it is would call this one
// again without end.
void Achievements::GetAchievement(const std::string& name) { GetAchievement(std::string_view(name)); }

void Achievements::GetAchievement(std::string_view name) {
  auto it = std::find(_name.begin(), _name.end(), name);
  if (it != _name.end()) Achieve(static_cast<int>(it - _name.begin()));
}

void Achievements::Achieve(int n) {
  list_.push_back(n);
  // While the last popup is still closing, the new one waits for the close
  // to end: starting it now would be undone by the hide at the close's end
  // and started a second time, sound and all. A popup hidden by anything
  // else is not closing any more.
  if (closing_ && !(_achievement && _achievement->gameObject().activeInHierarchy())) closing_ = false;
  if (list_.size() == 1 && !closing_) AnimationStart(n);
}

void Achievements::AnimationStart(int n) {
  if (audioSource) {
    PrefsStore* prefs = engine().Service<PrefsStore>();
    // With no stored level this gives 0.5 * 0.5 = 0.25.
    audioSource->volume = (prefs ? prefs->GetFloat("se", 0.5f) : 0.5f) * kPopupVolumeScale;
    audioSource->Play();
  }
  // Achieve queues its number unchecked, so the row is tested here before it indexes _name.
  if (_text && n >= 0 && static_cast<std::size_t>(n) < _name.size()) _text->text = Localized(_name[n]);
  if (_achievement) _achievement->gameObject().SetActive(true);
}

std::string Achievements::Localized(const std::string& key) const {
  // The game's text lookup keeps the language's table for the whole process.
  return ZarnLocalizationScript::GetText(key);
}

void Achievements::OnFrame() {
  if (list_.empty()) return;
  time_ += scene().clock().deltaTime;
  if (time_ >= displayTime) {
    Close(list_[0]);
    time_ = 0;
  }
}

void Achievements::Close(int n) {
  auto it = std::find(list_.begin(), list_.end(), n);
  if (it != list_.end()) list_.erase(it);
  if (_achievement) _achievement->Play("Close");
  closing_ = _achievement != nullptr;
}

void Achievements::AnimationEnd() {
  closing_ = false;
  if (_achievement) _achievement->gameObject().SetActive(false);
  if (!list_.empty()) AnimationStart(list_[0]);
}

void Achievement::OnCreate() { instance.Claim(this); }

void Achievement::GetAchievement(const std::string& name) { GetAchievement(std::string_view(name)); }

void Achievement::GetAchievement(std::string_view name) {
  achievements->GetAchievement(name);
}

}  // namespace ky
