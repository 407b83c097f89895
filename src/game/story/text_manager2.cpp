/*
 * Types a speaker's line and raises a scene event where a marker stands in it. SetText prepares
 * the line and WriteText types it on a repeating delayed call, with BackText resetting the
 * position between lines. TextButton walks through `strings`; Collection and True wrap it with
 * their own endings, one handing control to the cassette player, the other fading to the ending
 * objects. Interval and colour changes stay in force for later lines.
 */
#include "game/story/text_manager2.h"

#include "game/core/sound_effect.h"
#include "game/story/typewriter.h"
#include "game/story/zarn_localization_script.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_text.h"

namespace ky {

namespace tw = typewriter;

TextManager2::TextManager2()
    : mark{",", ".", "!", "?", "、", "。", "！", "？", "@", "\u00A5", " ", "'", "."}, eventMark("\u00A5") {}

void TextManager2::OnStart() {
  if (tw::IsEnglish(localizationScript, engine())) {
    en = true;
    f *= 0.5f;
  }
  if (ky::Text* t = widget()) t->alignment = TextAlignment::UpperLeft;
  ChangeName("謎の声");
}

void TextManager2::SetText(const std::string& a) {
  std::string s = tw::Interval(ZarnLocalizationScript::GetText(a));
  image->SetActive(true);
  textString = std::move(s);
  chars_ = tw::Decode(textString);
  UpdateSize();
  WriteText();
}

void TextManager2::UpdateSize() {
  ky::Text* t = widget();
  if (!t) return;
  // Neither marker is drawn, so both are taken out before the box is measured.
  std::u32string drop(1, tw::kPauseMarker);
  drop += tw::Decode(eventMark);
  tw::FitToText(gameObject(), *t, tw::Strip(textString, drop), lineColor);
}

void TextManager2::WriteText() {
  if (silent_.empty()) silent_ = tw::FirstCodePoints(mark);
  auto showNext = [this] {
    if (!backButton.empty() && backButton[0]) backButton[0]->SetActive(true);
  };
  // The extra step after the last character ends here, and so does a call on an empty line.
  if (textCharNumber >= static_cast<int>(chars_.size())) return showNext();
  const std::u32string event = tw::Decode(eventMark);
  if (!event.empty() && chars_[textCharNumber] == event[0]) {
    eventStart.Invoke();
    // Removing the marker leaves the position on the character after it, so an event costs no
    // typing time: in "ab¥c" the event is raised and "c" typed in the same step.
    chars_.erase(static_cast<std::size_t>(textCharNumber), 1);
    textString = tw::Encode(chars_);
    // A marker at the very end leaves nothing to type in this step: the
    // line is complete.
    if (textCharNumber >= static_cast<int>(chars_.size())) return showNext();
  }
  const char32_t c = chars_[textCharNumber];
  if (tw::Blips(c, silent_, soundNumber, en, textCharNumber) && se) se->Play(soundNumber);
  if (c != tw::kPauseMarker && (event.empty() || c != event[0]))
    displayText += tw::Encode(std::u32string_view(&c, 1));
  textCharNumber += 1;
  if (ky::Text* t = widget()) t->text = displayText;
  CallLater("WriteText", f);
}

void TextManager2::ChangeSound(int number) { soundNumber = number; }

void TextManager2::ChangeName(const std::string& name) {
  if (nameText) nameText->text = ZarnLocalizationScript::GetText(name);
}

// Works on the interval itself, so 0.05 becomes 0.1, then 0.2, and nothing in this class undoes
// it.
void TextManager2::Slow() { f *= 2; }

void TextManager2::Red() {
  lineColor = Color{1, 0, 0, 1};
  if (ky::Text* t = widget()) t->color = lineColor;
}

void TextManager2::TextButton() {
  if (n < static_cast<int>(strings.size())) {
    SetText(strings[n]);
    n += 1;
  } else {
    // A call past the end shows nothing and only rewinds; the call after it starts the list again.
    n = 0;
  }
}

void TextManager2::Collection() {
  // Makes the same test as TextButton beforehand, so the end of the list leads to the cassette
  // player instead of a silent rewind.
  if (n < static_cast<int>(strings.size()))
    TextButton();
  else
    CollectionSkip();
}

void TextManager2::CollectionSkip() {
  BackText();
  n = 0;
  if (!anntenn) return;
  // The cassette player's Back(number), by its registered operation.
  for (const auto& c : anntenn->components()) {
    const ComponentType* t = c->type();
    const Operation* back = t ? t->FindOperation("Back") : nullptr;
    // The argument kind is checked because `number` is passed as an integer. The first matching
    // component gets the call and the search stops.
    if (back && back->arg == ArgKind::Int) {
      back->call(*c, OpArg{number});
      return;
    }
  }
  engine().log().Error("TextManager2 on '" + gameObject().path() + "': 'anntenn' (" + anntenn->path() +
                       ") has no component with an operation Back(int)");
}

// `n` is the line about to be shown. With five strings, 3 slows the typing and hides two objects,
// 4 turns the text red with sound and image, and 5 starts the ending.
void TextManager2::True() {
  const int L = static_cast<int>(strings.size());
  if (n >= L) {
    if (skipButton) skipButton->SetActive(false);
    n = 0;
    if (panel) panel->Play("FadeIn2");
    CallLater("EndingName", 3);
    return;
  }
  if (n == L - 1) {
    // Must come before TextButton, because sizing the box also sets the typing colour from
    // `lineColor`.
    Red();
    if (gameOver && gameOverClip) gameOver->PlayOneShot(*gameOverClip);
    if (gameOverImage) gameOverImage->SetActive(true);
  }
  if (n == L - 2) {
    // The longer interval also applies to the last line: 0.05 becomes 0.15 for both.
    f += 0.1f;
    for (std::size_t i = 0; i < 2 && i < gameObjects.size(); ++i)
      if (gameObjects[i]) gameObjects[i]->SetActive(false);
  }
  TextButton();
}

// Jumps to the same delayed ending as True, but clears the box first so that no typing step is
// left running behind the fade.
void TextManager2::TrueSkip() {
  if (gameObjects.size() > 1 && gameObjects[1]) gameObjects[1]->SetActive(false);
  BackText();
  n = 0;
  if (panel) panel->Play("FadeIn2");
  CallLater("EndingName", 3);
}

void TextManager2::EndingName() {
  if (trueEnd) trueEnd->SetActive(true);
  if (clearTime) clearTime->SetActive(true);
}

}  // namespace ky
