/*
 * Decides at start whether the notice is still due, and otherwise keeps one label in step with the
 * stored safe mode. A press writes the flipped option through SetOption, and the label is composed
 * afresh from the store after a press, an option change or a language change, so no copy of the
 * state is kept here.
 */
#include "game/title/safety_notice.h"

#include "game/core/access_options.h"
#include "game/story/zarn_localization_script.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/ui_text.h"

namespace ky {

std::string SafetyNotice::LabelFor(bool on) {
  std::string line = ZarnLocalizationScript::GetText("{0}：{1}");
  // Fills the leftmost brace pair still in the line, whatever number it holds, so the calls must
  // follow the order of the places. A line without one is left as it is.
  auto put = [&](std::string_view what) {
    const std::size_t at = line.find('{');
    const std::size_t end = at == std::string::npos ? at : line.find('}', at);
    if (end == std::string::npos) return;
    line.replace(at, end - at + 1, ZarnLocalizationScript::GetText(what));
  };
  put("点滅を抑える");
  put(on ? "オン" : "オフ");
  return line;
}

void SafetyNotice::OnStart() {
  PrefsStore* prefs = engine().Service<PrefsStore>();
  // Once shown, or once a run has been played to its end (a save from
  // before the notice), it has done its work.
  if (prefs && (prefs->GetInt(kSafeNoticeKey, 0) > 0 || prefs->GetInt("Clear", 0) > 0)) {
    gameObject().SetActive(false);
    return;
  }
  if (prefs) prefs->SetInt(kSafeNoticeKey, 1);
  ShowState();
}

void SafetyNotice::Toggle() {
  SetOption(engine(), kSafeModeKey, SafeMode(engine().Service<PrefsStore>()) ? 0.f : 1.f);
  ShowState();
}

void SafetyNotice::OnOptionChanged(std::string_view key) {
  if (key == kSafeModeKey) ShowState();
}

void SafetyNotice::OnLanguageChanged() { ShowState(); }

void SafetyNotice::ShowState() {
  if (label) label->text = LabelFor(SafeMode(engine().Service<PrefsStore>()));
}

}  // namespace ky
