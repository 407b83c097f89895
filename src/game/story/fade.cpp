#include "game/story/fade.h"

#include <algorithm>

#include "game/core/access_options.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_text.h"

namespace ky {

namespace {
float FrameTime(const Component& c) { return c.engine().clock().deltaTime; }
// A fade's time as the safe mode allows it: a white flash becomes a fade.
float Took(const Component& c, float seconds) { return SafeFadeTime(c.engine().Service<PrefsStore>(), seconds); }
// How far a panel fades in: in the safe mode a light panel (a white flash)
// stops at a veil, so the picture never swings from dark to bright and back.
// A text is no flash: it fades in whole.
float Peak(const Component& c, Color colour, float maxAlpha) {
  if (!dynamic_cast<const Fade*>(&c)) return maxAlpha;
  const float light = 0.2126f * colour.r + 0.7152f * colour.g + 0.0722f * colour.b;
  if (light <= 0.5f || !SafeMode(c.engine().Service<PrefsStore>())) return maxAlpha;
  return std::min(maxAlpha, kSafeLightAlpha);
}
}  // namespace

// ---- Fade and FadeText ----

Color* Fade::WidgetColor() const {
  Image* img = gameObject().GetComponent<Image>();
  return img ? &img->color : nullptr;
}

Color* FadeText::WidgetColor() const {
  ky::Text* t = gameObject().GetComponent<ky::Text>();
  return t ? &t->color : nullptr;
}

void FadeCore::FadeIn() {
  if (Color* c = WidgetColor()) {
    color = Color{c->r, c->g, c->b, 0};
    *c = color;
  }
  fadeIn = true;
  fadeOut = false;
  gameObject().SetActive(true);
}

void FadeCore::FadeOut() {
  if (Color* c = WidgetColor()) {
    color = Color{c->r, c->g, c->b, Peak(*this, *c, maxAlpha)};
    *c = color;
  }
  fadeIn = false;
  fadeOut = true;
  gameObject().SetActive(true);
}

void FadeCore::OnFrame() {
  const float dt = FrameTime(*this);
  Color* c = WidgetColor();
  if (fadeIn) {
    color.a += dt / Took(*this, fadeInTime);
    // The whole colour is scaled: a light panel looks darker fading in than
    // fading out, which the panels' art is made for.
    const float peak = Peak(*this, color, maxAlpha);
    if (c) *c = Color{color.r * maxAlpha, color.g * maxAlpha, color.b * maxAlpha, color.a * peak};
    if (color.a >= 1) {
      fadeIn = false;  // cleared first, so a listener may start a new fade
      FadeInEnd.Invoke();
    }
  }
  if (fadeOut) {
    color.a -= dt * Peak(*this, color, maxAlpha) / Took(*this, fadeOutTime);
    if (c) *c = color;
    if (color.a <= 0) {
      fadeOut = false;
      FadeOutEnd.Invoke();
    }
  }
}

// ---- FadeIn ----

void FadeIn::OnEnable() {
  rawImage = gameObject().GetComponent<RawImage>();
  if (!rawImage) return;
  color = Color{rawImage->color.r, rawImage->color.g, rawImage->color.b, 0};
  rawImage->color = color;
}

void FadeIn::OnFrame() {
  if (!rawImage || rawImage->color.a >= 1) return;
  color.a += FrameTime(*this) / Took(*this, fadeIn);
  rawImage->color = color;
}

// ---- FadeOut ----

void FadeOut::OnStart() {
  image = gameObject().GetComponent<Image>();
  if (!image) return;
  color = Color{image->color.r, image->color.g, image->color.b, 1};
  image->color = color;
}

void FadeOut::OnFrame() {
  if (!image) return;
  color = image->color;
  color.a = image->color.a - FrameTime(*this) / Took(*this, fadeOut);
  image->color = color;
  if (color.a <= 0) gameObject().SetActive(false);
}

}  // namespace ky
