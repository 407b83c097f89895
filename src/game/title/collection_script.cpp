/*
 * Keeps the collection's progress in the preference store and paints the entries from it, then
 * animates the way into the panel and into one recording. A purchase runs from OnClick through
 * Unlock, which writes the new count before the Update methods read it back. CollectionTransition
 * and Anntenn share one pattern: a request notes the direction and the music's volume and switches
 * the component's own object on. OnFrame then covers the screen, swaps the panel while it is
 * covered, waits, uncovers it and switches the object off, which ends the run.
 */
#include "game/title/collection_script.h"

#include <algorithm>
#include <string>

#include "game/core/sound_effect.h"
#include "game/progress/achievement_grant.h"
#include "game/story/fade.h"
#include "game/story/text_manager2.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"

namespace ky {

namespace {

std::string CTKey(int n) { return "CT" + std::to_string(n); }

template <class T>
T* On(GameObject* o) {
  return o ? o->GetComponent<T>() : nullptr;
}

float Dt(const Component& c) { return c.engine().clock().deltaTime; }

void Show(AudioSource* s) {
  if (!s) return;
  s->gameObject().SetActive(true);
  s->Play();
}

}  // namespace

// --- CollectionScript ------------------------------------------------------

void CollectionScript::OnStart() {
  const PrefsStore* prefs = engine().Service<PrefsStore>();
  cassetteNumber_ = prefs ? prefs->GetInt("cassette", 0) : 0;
  // The lock pass comes first because it paints the next entry's label white; the cassette pass
  // may then turn that label red.
  UpdateLock();
  UpdateCassette();
  UpdateCT();
  if (ending && (!prefs || prefs->GetInt("Clear", 0) == 0)) ending->SetActive(false);
}

// The stored count doubles as the index of the next entry. With a count of 2, locks 0 and 1 are
// hidden, lock 2 is lit and the loop ends, so locks from 3 on keep the look they had. Once the
// count reaches the number of locks, they are all hidden and none is lit.
void CollectionScript::UpdateLock() {
  const PrefsStore* prefs = engine().Service<PrefsStore>();
  const int c = prefs ? prefs->GetInt("collection", 0) : 0;
  for (int i = 0; i < static_cast<int>(_lock.size()); ++i) {
    GameObject* lock = _lock[i];
    if (!lock) continue;
    if (i == c) {
      // The next entry to buy: lit, and its button answers.
      for (std::size_t k = 0; k < 2; ++k)
        if (auto* img = On<Image>(lock->child(k))) img->color = Color{1, 1, 1, 1};
      if (auto* label = On<Text>(lock->child(2))) label->color = Color{1, 1, 1, 1};
      if (auto* b = lock->GetComponent<Button>()) b->interactable = true;
      return;
    }
    if (i < c) lock->SetActive(false);
  }
}

void CollectionScript::UpdateCassette() {
  if (text) text->text = "× " + std::to_string(cassetteNumber_);
  for (int i = 0; i < static_cast<int>(_lock.size()) && i < static_cast<int>(kPrice.size()); ++i) {
    GameObject* lock = _lock[i];
    if (!lock || cassetteNumber_ >= kPrice[i]) continue;
    // Too dear: the price in red, as translucent as the lock.
    const auto* img = On<Image>(lock->child(0));
    // The red takes its strength from the lock image's own red channel, so a dimmed lock gets a
    // darker red; without an image it is full and opaque.
    if (auto* label = On<Text>(lock->child(2)))
      label->color = Color{img ? img->color.r : 1, 0, 0, img ? img->color.a : 1};
  }
}

// The badge starts off, and a bought entry whose key is not 1 turns it back on: with three bought
// and only CT1 unplayed, it ends lit. Without a store the count is 0, which keeps the loop from
// reaching the null pointer.
void CollectionScript::UpdateCT() {
  if (_new) _new->SetActive(false);
  const PrefsStore* prefs = engine().Service<PrefsStore>();
  const int c = prefs ? prefs->GetInt("collection", 0) : 0;
  for (int i = 0; i < c && i < static_cast<int>(_lock.size()); ++i) {
    GameObject* entry = _lock[i] ? _lock[i]->parent() : nullptr;
    if (prefs->GetInt(CTKey(i), 0) == 1) {
      if (GameObject* mark = entry ? entry->FindChild("New") : nullptr) mark->SetActive(false);
    } else if (_new) {
      _new->SetActive(true);
    }
  }
}

void CollectionScript::PlayCassette(int n) {
  if (PrefsStore* prefs = engine().Service<PrefsStore>()) prefs->SetInt(CTKey(n), 1);
  UpdateCT();
}

void CollectionScript::OnClick(int n) {
  if (n < 0 || n >= static_cast<int>(_lock.size())) return;
  if (cassetteNumber_ <= 0) {
    if (soundEffect) soundEffect->Play(8);
    if (auto* anim = On<Animator>(_lock[n] ? _lock[n]->child(0) : nullptr)) anim->Play("Lock");
    return;
  }
  --cassetteNumber_;
  if (PrefsStore* prefs = engine().Service<PrefsStore>()) prefs->SetInt("cassette", cassetteNumber_);
  Unlock(n);
}

void CollectionScript::Unlock(int n) {
  // Entries count from 0, so buying entry 2 stores 3; UpdateLock below reads that back, hides lock
  // 2 and lights lock 3.
  if (PrefsStore* prefs = engine().Service<PrefsStore>()) prefs->SetInt("collection", n + 1);
  if (soundEffect) soundEffect->Play(7);
  GameObject* entry = _lock[n] ? _lock[n]->parent() : nullptr;
  if (auto* fade = On<Fade>(entry ? entry->child(0) : nullptr)) fade->FadeOut();
  UpdateLock();
  UpdateCassette();
  if (_new) _new->SetActive(true);
  if (n == 5) {
    // Written without the guard: the last entry is bought once per save.
    if (PrefsStore* prefs = engine().Service<PrefsStore>()) prefs->SetInt("深層の旅人", 1);
    AnnounceAchievement("深層の旅人");
  }
}

// --- CollectionTransition --------------------------------------------------

void CollectionTransition::Begin(bool into, int clip) {
  // A second request while the shutters move would take a half-faded music
  // volume as the one to restore, and the music would stay quieter for good.
  if (running()) return;
  if (soundEffect) soundEffect->Play(clip);
  collection_ = into;
  AudioSource* outgoing = _BGM.size() > (into ? 0u : 1u) ? _BGM[into ? 0 : 1] : nullptr;
  vol_ = outgoing ? outgoing->volume : 0;
  gameObject().SetActive(true);
}

bool CollectionTransition::running() const { return gameObject().activeSelf(); }

void CollectionTransition::Collection() { Begin(true, 0); }

void CollectionTransition::Back() { Begin(false, 5); }

void CollectionTransition::OnEnable() {
  rectTransform_ = gameObject().GetComponent<RectTransform>();
  if (soundEffect) soundEffect->Play(6);
  // Half the height of what the shutters cover, in whole units.
  const float height = rectTransform_ && rectTransform_->parentRect() ? rectTransform_->parentSize().y
                                                                      : static_cast<float>(engine().screen.height);
  // The division drops the fraction: a height of 1081 gives 540, so the shutters start at 540 and
  // -540 and are closed at 0.
  half_ = static_cast<float>(static_cast<int>(height) / 2);
  pos_ = {0, half_};
  close_ = false;
  f_ = 0;
  if (rectTransform_) rectTransform_->anchoredPosition = pos_;
  rectTransform2->anchoredPosition = {0, -half_};
  rectTransform2->gameObject().SetActive(true);
}

void CollectionTransition::OnFrame() {
  const float dt = Dt(*this);
  AudioSource* outgoing = _BGM.size() > (collection_ ? 0u : 1u) ? _BGM[collection_ ? 0 : 1] : nullptr;
  AudioSource* incoming = _BGM.size() > (collection_ ? 1u : 0u) ? _BGM[collection_ ? 1 : 0] : nullptr;
  auto place = [&] {
    if (rectTransform_) rectTransform_->anchoredPosition = pos_;
    rectTransform2->anchoredPosition = {-pos_.x, -pos_.y};
  };
  if (!close_) {
    // The shutter travels half_ in closeSpeed seconds: with 540 and 0.5, a frame of 0.1 seconds
    // moves it 108. The floor of 0.001 keeps a duration of zero from dividing by zero.
    pos_.y -= dt * half_ / std::max(closeSpeed, 1e-3f);
    if (outgoing) outgoing->volume = std::max(0.0f, outgoing->volume - dt * vol_ / std::max(closeSpeed, 1e-3f));
    if (pos_.y <= 0) {
      close_ = true;
      // The last step can overshoot, so the position snaps to 0. The panel is swapped at this
      // moment, behind closed shutters, and the stopped source gets its old volume back so that it
      // is not silent when a later transition starts it.
      pos_ = {0, 0};
      collectionPanel->SetActive(collection_);
      if (outgoing) {
        outgoing->Stop();
        outgoing->volume = vol_;
      }
    }
    place();
    return;
  }
  if (f_ < blackOutTime) {
    f_ += dt;
    return;
  }
  pos_.y += dt * half_ / std::max(openSpeed, 1e-3f);
  place();
  if (pos_.y > half_) {
    close_ = false;
    f_ = 0;
    // Switching the object off makes running() false, so the next request is accepted. The
    // incoming music starts only now, at the volume its source holds, with no fade in.
    gameObject().SetActive(false);
    rectTransform2->gameObject().SetActive(false);
    Show(incoming);
  }
}

// --- Anntenn ---------------------------------------------------------------

bool Anntenn::running() const { return gameObject().activeSelf(); }

void Anntenn::Collection(int n) {
  if (running() || n < 0) return;
  if (soundEffect) soundEffect->Play(2);
  collection_ = true;
  vol_ = !_BGM.empty() && _BGM[0] ? _BGM[0]->volume : 0;
  number_ = n;
  gameObject().SetActive(true);
}

void Anntenn::Back(int n) {
  // A recording left before its first line was typed: that line would
  // otherwise be typed on the hidden box, and the next play of the cassette
  // would start further on.
  CancelCall("TextStart");
  if (running() || n < 0) return;
  collection_ = false;
  vol_ = _BGM.size() > 1 && _BGM[1] ? _BGM[1]->volume : 0;
  number_ = n;
  gameObject().SetActive(true);
}

void Anntenn::TextStart() {
  if (number_ < static_cast<int>(textManagers.size()) && textManagers[number_]) textManagers[number_]->TextButton();
}

void Anntenn::OnEnable() {
  image_ = gameObject().GetComponent<Image>();
  color_ = image_ ? image_->color : Color{0, 0, 0, 1};
  color_.a = 0;
  Apply();
  fade_ = true;
  f_ = 0;
}

void Anntenn::Apply() {
  if (image_) image_->color = color_;
}

void Anntenn::OnFrame() {
  const float dt = Dt(*this);
  AudioSource* outgoing = _BGM.size() > (collection_ ? 0u : 1u) ? _BGM[collection_ ? 0 : 1] : nullptr;
  AudioSource* incoming = _BGM.size() > (collection_ ? 1u : 0u) ? _BGM[collection_ ? 1 : 0] : nullptr;
  GameObject* panel = number_ < static_cast<int>(gameObjects.size()) ? gameObjects[number_] : nullptr;
  if (fade_) {
    // At a fadeIn of 0.5, a frame of 0.1 seconds adds 0.2 to the alpha, so full cover takes about
    // five such frames, while the outgoing music falls to 0 at the same pace.
    color_.a += dt / std::max(fadeIn, 1e-3f);
    Apply();
    if (outgoing) outgoing->volume = std::max(0.0f, outgoing->volume - dt * vol_ / std::max(fadeIn, 1e-3f));
    if (color_.a >= 1) {
      fade_ = false;
      f_ = 0;
      if (panel) panel->SetActive(collection_);
      if (outgoing) {
        outgoing->Stop();
        outgoing->volume = vol_;
      }
    }
    return;
  }
  if (f_ < blackOut) {
    f_ += dt;
    return;
  }
  color_.a -= dt / std::max(fadeOut, 1e-3f);
  Apply();
  if (color_.a <= 0) {
    gameObject().SetActive(false);
    Show(incoming);
    // Only entering a recording schedules its text, textTime seconds after the cover has cleared;
    // Back cancels the call if it is still waiting.
    if (collection_) CallLater("TextStart", textTime);
  }
}

// --- CollectionAni ---------------------------------------------------------

void CollectionAni::OnFrame() {
  auto* rt = gameObject().GetComponent<RectTransform>();
  if (!rt) return;
  // At a speed of 20 the scroll moves 60 units a second, so a larger value is slower. The wrap is
  // tested before the step and drops whatever overshoot went below -600.
  if (rt->anchoredPosition.y < -600) rt->anchoredPosition = {0, 600};
  rt->anchoredPosition.y -= Dt(*this) * 1200 / std::max(speed, 1e-3f);
}

}  // namespace ky
