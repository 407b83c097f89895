/*
 * Types narration text into a box one code point per step. SetText looks up and marks the line,
 * sizes the box and runs the first WriteText, which then reschedules itself until the line is out.
 * The write position and typed text live in the base class and go back to the start only through
 * BackText, so a box is cleared before its next line. From there either the claimed owner's
 * operation or the fixed `strings` list carries the sequence on.
 */
#include "game/story/text_manager.h"

#include "game/core/pause_script.h"
#include "game/core/sound_effect.h"
#include "game/story/typewriter.h"
#include "game/story/zarn_localization_script.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/game_object.h"
#include "platform/prefs/prefs_store.h"
#include "platform/text/utf8.h"
#include "platform/ui/ui_text.h"

namespace ky {

namespace tw = typewriter;

// The pause marker "@" is in this list so that a pause makes no blip.
TextManager::TextManager() : mark{",", ".", "!", "?", "、", "。", "@", " ", "'", "."} {}

void TextManager::OnStart() {
  // Room for the longest line up front: the box then types line after line
  // without allocating.
  constexpr std::size_t kLine = 1024;
  textString.reserve(kLine);
  displayText.reserve(kLine);
  chars_.reserve(kLine);
  scratch_.reserve(kLine);
  fitted_.reserve(kLine);
  if (ky::Text* t = widget()) t->text.reserve(kLine);
  if (silent_.empty()) silent_ = tw::FirstCodePoints(mark);
  if (tw::IsEnglish(localizationScript, engine())) {
    en = true;
    // Halving the interval goes with the English blip rule, which silences odd positions: at 0.05
    // the letters come every 0.025, but the blips still come every 0.05.
    f *= 0.5f;
  }
}

void TextManager::SetText(const std::string& a) {
  if (PauseScript* p = PauseScript::instance.Get()) p->PauseButton();
  // `fitted_` holds the filled-in line only until IntervalInto has read it, because UpdateSize
  // reuses the buffer. Filling in the number first means that its own punctuation gets pauses too.
  tw::ReplaceAllInto(ZarnLocalizationScript::TextOf(a), "UKIWANUM", ukiwaNum, fitted_);
  tw::IntervalInto(fitted_, textString, scratch_);
  image->SetActive(true);
  tw::DecodeInto(textString, chars_);
  UpdateSize();
  WriteText();
}

void TextManager::UpdateSize() {
  if (ky::Text* t = widget()) {
    // Pause markers are never drawn, so measuring them would make the box too large.
    tw::StripInto(textString, tw::kPauseMarker, fitted_);
    tw::FitToText(gameObject(), *t, fitted_, Color{1, 1, 1, 1});
  }
}

void TextManager::WriteText() {
  if (silent_.empty()) silent_ = tw::FirstCodePoints(mark);
  // At or past the end: a box reused without a clear in between holds a
  // write position beyond its new text, which must not be read.
  if (textCharNumber >= static_cast<int>(chars_.size())) {
    // Only the first control is shown here, while BackText hides the whole list.
    if (!backButton.empty() && backButton[0]) backButton[0]->SetActive(true);
    return;
  }
  const char32_t c = chars_[textCharNumber];
  if (tw::Blips(c, silent_, soundNumber, en, textCharNumber) && se) se->Play(soundNumber);
  // A marker uses up a step without adding text, and that is the pause: "a.@b" shows "a", "a.",
  // "a." again, then "a.b".
  if (c != tw::kPauseMarker) AppendUtf8(c, displayText);
  textCharNumber += 1;
  if (ky::Text* t = widget()) t->text = displayText;
  // The last character schedules a step as well, and that extra step finds the end and shows the
  // control. At half speed an interval of 0.05 becomes 0.1.
  CallLater("WriteText", f / speed);
}

void TextManager::Claim(Component& owner, std::string_view op) {
  const ComponentType* t = owner.type();
  const Operation* o = t ? t->FindOperation(op) : nullptr;
  // A rejected claim leaves the earlier owner in place. An accepted one keeps a plain pointer, so
  // the owner must live as long as its claim.
  if (!o || o->arg != ArgKind::None) {
    engine().log().Error("TextManager.Claim: " + (t ? t->name : std::string("an unregistered component")) +
                         " has no operation '" + std::string(op) + "' without argument");
    return;
  }
  owner_ = &owner;
  next_ = o;
}

void TextManager::Next() {
  // Clearing comes first, since the owner's operation may start a new line at once and a later
  // clear would wipe it.
  BackText();
  if (owner_ && next_) next_->call(*owner_, OpArg{});
}

void TextManager::ChangeSound(int number) { soundNumber = number; }
// Sets the speed outright, so repeated calls do not slow the typing further.
void TextManager::Slow() { speed = 0.5f; }
void TextManager::SlowReset() { speed = 1; }

void TextManager::TextButton() {
  if (!skipButton.empty() && skipButton[0]) skipButton[0]->SetActive(true);
  // With two strings, the first two calls show them and the third resets the list and starts the
  // ending.
  if (n < static_cast<int>(strings.size())) {
    SetText(strings[n]);
    n += 1;
    return;
  }
  if (!skipButton.empty() && skipButton[0]) skipButton[0]->SetActive(false);
  n = 0;
  if (panel) panel->Play("FadeIn2");
  endNumber = 0;
  CallLater("EndingName", 3);
}

void TextManager::EndSkip(int number, int endValue) {
  BackText();
  n = 0;
  if (panel) panel->Play("FadeIn2");
  // EndingName reads this when the delayed call arrives, to choose the entry of `end`.
  endNumber = number;
  CallLater("EndingName", 3);
  if (endValue > 0)
    if (auto* prefs = engine().Service<PrefsStore>()) prefs->SetInt("end", endValue);
}

// The first argument picks the entry of `end`, the second is the value stored under "end"; 0
// stores nothing, so End3Skip leaves the saved value alone.
void TextManager::End1Skip() { EndSkip(0, 1); }
void TextManager::End2Skip() { EndSkip(1, 2); }
void TextManager::End3Skip() { EndSkip(0, 0); }

void TextManager::EndingName() {
  if (endNumber >= 0 && endNumber < static_cast<int>(end.size()) && end[endNumber]) end[endNumber]->SetActive(true);
  if (clearTime) clearTime->SetActive(true);
}

}  // namespace ky
