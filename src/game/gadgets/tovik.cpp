/*
 * Handles a tap on the TV character, its repeated voice and a scrolling texture. Interact walks
 * the chain of linked instances until one vanishes or one scares, and either outcome hides that
 * instance and schedules its FadeOut. FadeOut then brings a vanished instance back, or lets the
 * scare picture's own fade components take it away. In safe mode rise_ serves as both timer and
 * switch: OnFrame brings picture and light up gradually while it is not negative.
 */
#include "game/gadgets/tovik.h"

#include <algorithm>
#include <cmath>

#include "game/core/access_options.h"
#include "game/core/show.h"
#include "game/core/sound_effect.h"
#include "game/progress/achievement_grant.h"
#include "game/story/fade.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/graphic.h"

namespace ky {

namespace {
void Play(SoundEffect* s, int clip) {
  if (s) s->Play(clip);
}
void SetFadeEnabled(GameObject* o, bool enabled) {
  if (!o) return;
  // This is the fade component of that name, not the method Tovik::FadeOut.
  if (auto* f = o->GetComponent<ky::FadeOut>()) f->SetEnabled(enabled);
}
void SetColor(GameObject* o, Color c) {
  if (!o) return;
  if (auto* g = o->GetComponent<Graphic>()) g->color = c;
}
}  // namespace

void Tovik::Interact() {
  // A linked instance that also vanishes draws again, so a chain of them
  // ends at the first scare instance (or at a vanish on the way).
  Tovik* x = this;
  // An instance without tovi always scares. If the chain runs out after a scare draw, x is null
  // and nothing happens.
  while (x && x->tovi) {
    if (engine().random().Range(1, 10) != kScareDraw) {
      Show(&x->gameObject(), false);
      Show(x->toviVoice, false);
      Play(x->soundEffect, kVanishClip);
      // Scheduled on x, the instance that was hidden, since FadeOut brings back its own object.
      x->CallLater("FadeOut", kBackAfter);
      return;
    }
    x = x->tovik;
  }
  if (x) x->Scare();
}

void Tovik::Scare() {
  if (PrefsStore* prefs = engine().Service<PrefsStore>(); prefs && prefs->GetInt(kAchievement, 0) <= 0) {
    // Stored at once although the announcement waits, so another scare in between does not
    // schedule a second one.
    prefs->SetInt(kAchievement, 1);
    CallLater("Achieve", kAchieveAfter);
  }
  Show(&gameObject(), false);
  Show(toviVoice, false);
  // The fades are stopped before the colours are set, or they could go on changing the picture
  // while it is shown.
  SetPictureFading(false);
  GameObject* inner = image ? image->child(0) : nullptr;
  SetColor(image, Color{0, 0, 0, 1});
  SetColor(inner, Color{1, 1, 1, 1});
  Show(image, true);
  // The inner picture's own fade hid it at the end of the last scare;
  // without showing it again a second scare is a black screen.
  Show(inner, true);
  Play(soundEffect, kScareClip);
  Show(_TV, true);
  CallLater("FadeOut", kBackAfter);
  if (SafeMode(engine().Service<PrefsStore>())) {
    rise_ = 0;
    // Applied right away so the picture and light do not show at full strength before the first
    // OnFrame.
    SetRise(0);
  }
}

void Tovik::SetRise(float k) {
  GameObject* inner = image ? image->child(0) : nullptr;
  SetColor(image, Color{0, 0, 0, k});
  SetColor(inner, Color{1, 1, 1, k});
  if (Light* l = _TV ? _TV->GetComponentInChildren<Light>() : nullptr) {
    // The light's full strength is read once, before the first scaling; read later it could be a
    // dimmed value, even 0. A negative tvLight_ means not read yet.
    if (tvLight_ < 0) tvLight_ = l->intensity;
    l->intensity = tvLight_ * k;
  }
}

void Tovik::OnFrame() {
  if (rise_ < 0) return;
  rise_ += engine().clock().deltaTime;
  // Capped at 1, so the last step sets full strength exactly before rise_ goes back to -1. Half of
  // kSafeFadeSeconds gives 0.5.
  const float k = std::min(rise_ / kSafeFadeSeconds, 1.f);
  SetRise(k);
  if (k >= 1) rise_ = -1;
}

void Tovik::SetPictureFading(bool fading) {
  SetFadeEnabled(image, fading);
  SetFadeEnabled(image ? image->child(0) : nullptr, fading);
}

void Tovik::FadeOut() {
  // The same test as in Interact: with tovi the instance had vanished and returns, without it the
  // scare picture fades and the object is not shown again here.
  if (tovi) {
    Show(toviVoice, true);
    Show(&gameObject(), true);
  } else {
    SetPictureFading(true);
    Show(toviVoice, true);
  }
}

void Tovik::Achieve() { AnnounceAchievement(kAchievement); }

void ToviVoice::OnCreate() { audioSource_ = gameObject().GetComponent<AudioSource>(); }

void ToviVoice::OnFrame() {
  t += engine().clock().deltaTime;
  if (t <= interval) return;
  // Starts again from zero, so the wait before each play is a little over interval.
  t = 0;
  if (audioSource_) audioSource_->Play();
}

float MaterialAnimation::OffsetAt(double seconds) {
  double v = seconds / kPeriod;
  // Keeps the fraction of the period: 2.25 periods give 0.25. It is taken in double, before the
  // cast, so a long running time does not make the scroll jerky.
  v -= std::floor(v);
  return std::clamp(static_cast<float>(v), 0.0f, 1.0f);
}

void MaterialAnimation::OnCreate() {
  if (auto* r = gameObject().GetComponent<MeshRenderer>()) material_ = r->material();
}

void MaterialAnimation::OnFrame() {
  // Only the second coordinate moves; without a MeshRenderer material_ stays null and nothing is
  // scrolled.
  if (material_) material_->SetTextureOffset(Material::kMainTex, Vec2{0, OffsetAt(engine().clock().time)});
}

}  // namespace ky
