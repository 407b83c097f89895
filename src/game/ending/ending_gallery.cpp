/*
 * Unlocks the gallery's buttons from the stored results and replays the ending that is picked.
 * OnStart sets up locks and hints and fades the scene in; SelectButton stores "end" and starts the
 * black-out, after which EndingStart and then Text hand over to EndText. "end" has to be stored
 * before that hand-over, since it selects the ending told.
 */
#include "game/ending/ending_gallery.h"

#include "game/core/show.h"
#include "game/ending/end_text.h"
#include "game/story/fade.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/graphic.h"

namespace ky {

namespace {
GameObject* At(const std::vector<GameObject*>& v, std::size_t i) { return i < v.size() ? v[i] : nullptr; }
}  // namespace

void EndingTest::OnStart() {
  if (auto* img = fade->gameObject().GetComponent<Image>()) img->color = Color{0, 0, 0, 1};
  const PrefsStore* prefs = engine().Service<PrefsStore>();
  auto seen = [&](std::size_t i) {
    return prefs && i < _achieveName.size() && prefs->GetInt(_achieveName[i], 0) >= 1;
  };
  // Two clears open the first button even if its own achievement was not stored.
  if (prefs && prefs->GetInt("Clear", 0) >= 2) {
    Show(At(_lock, 0), false);
    Show(At(_button, 0), true);
  }
  for (std::size_t i = 0; i < _achieveName.size(); ++i) {
    if (!seen(i)) continue;
    Show(At(_lock, i), false);
    Show(At(_button, i), true);
  }
  if (seen(0)) {
    Show(At(_hint, 0), true);
    Show(At(_hint, 2), true);
    Show(At(_hint, 1), false);
    Show(At(_hint, 3), false);
  }
  if (seen(2)) {
    Show(At(_hint, 4), true);
    Show(At(_hint, 5), false);
  }
  fade->FadeOut();
}

void EndingTest::SelectButton(int n) {
  // selected_ is not reset, so after the first choice finished() alone decides whether another tap
  // counts.
  if (selected_ && !endText->finished()) return;
  selected_ = true;
  PrefsStore* prefs = engine().Service<PrefsStore>();
  auto setEnd = [&](int e) {
    if (prefs) prefs->SetInt("end", e);
  };
  switch (n) {
    case 0:
      setEnd(0);
      break;
    case 1:
      setEnd(1);
      break;
    case 2:
      setEnd(2);
      Show(At(_yes, 0), false);
      Show(At(_yes, 1), true);
      break;
    case 3:
      // Stores the same selector as case 2; only the answer panel prepared differs.
      setEnd(2);
      Show(At(_no, 0), false);
      Show(At(_no, 1), true);
      break;
    case 4:
      setEnd(3);
      Show(At(_no, 0), false);
      Show(At(_no, 1), true);
      break;
    default:
      break;
  }
  fade->FadeIn();
}

void EndingTest::EndingStart() {
  panel->Play("FadeOut");
  CallLater("Text", 1.2f);
}

void EndingTest::Text() {
  endText->Text();
}

void EndingAudio::OnStart() {
  const PrefsStore* prefs = engine().Service<PrefsStore>();
  const float m = prefs ? prefs->GetFloat("music", 0.5f) : 0.5f;
  const float s = prefs ? prefs->GetFloat("se", 0.5f) : 0.5f;
  // A setting of 0.5 keeps the volume set in the scene: 0.5 * 2 * 0.8 = 0.8, while 0.25 halves it
  // to 0.4.
  for (AudioSource* a : music)
    if (a) a->volume = m * 2 * a->volume;
  for (AudioSource* a : se)
    if (a) a->volume = s * 2 * a->volume;
}

}  // namespace ky
