#include "game/story/fade.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_text.h"

namespace ky {

namespace {
float FrameTime(const Component& c) { return c.engine().clock().deltaTime; }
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
    color = Color{c->r, c->g, c->b, maxAlpha};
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
    color.a += dt / fadeInTime;
    // The whole colour is scaled: a light panel looks darker fading in than
    // fading out, which the panels' art is made for.
    if (c) *c = Color{color.r * maxAlpha, color.g * maxAlpha, color.b * maxAlpha, color.a * maxAlpha};
    if (color.a >= 1) {
      fadeIn = false;  // cleared first, so a listener may start a new fade
      FadeInEnd.Invoke();
    }
  }
  if (fadeOut) {
    color.a -= dt * maxAlpha / fadeOutTime;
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
  color.a += FrameTime(*this) / fadeIn;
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
  color.a = image->color.a - FrameTime(*this) / fadeOut;
  image->color = color;
  if (color.a <= 0) gameObject().SetActive(false);
}

}  // namespace ky
