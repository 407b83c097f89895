/*
 * Fades UI graphics by stepping an alpha value with each frame's delta time. Fade and FadeText
 * wait for a FadeIn or FadeOut call, which sets the starting colour and a direction flag and
 * activates the object; OnFrame then steps the alpha and raises the matching end event once. The
 * FadeIn and FadeOut components need no call: the first restarts whenever it is enabled, the
 * second runs from its start and deactivates its object when clear.
 */
#include "game/story/fade.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_text.h"

namespace ky {

namespace {
float FrameTime(const Component& c) { return c.engine().clock().deltaTime; }
}  // namespace

// ---- Fade ----

Image* Fade::image() const { return gameObject().GetComponent<Image>(); }

// Replaces a running fade-out, whose end event is then not raised. The alpha is zeroed before the
// object is activated, so it does not appear at its old strength.
void Fade::FadeIn() {
  if (Image* img = image()) {
    color = Color{img->color.r, img->color.g, img->color.b, 0};
    img->color = color;
  }
  fadeIn = true;
  fadeOut = false;
  gameObject().SetActive(true);
}

// Starts from maxAlpha whatever is on screen, so interrupting a fade-in halfway jumps to full
// strength first.
void Fade::FadeOut() {
  if (Image* img = image()) {
    color = Color{img->color.r, img->color.g, img->color.b, maxAlpha};
    img->color = color;
  }
  fadeIn = false;
  fadeOut = true;
  gameObject().SetActive(true);
}

void Fade::OnFrame() {
  const float dt = FrameTime(*this);
  Image* img = image();
  if (fadeIn) {
    // color.a runs from 0 to 1 and only the image gets the scaled value: with fadeInTime 2 and
    // maxAlpha 0.5, after one second color.a is 0.5 and the image's alpha 0.25.
    color.a += dt / fadeInTime;
    // The whole colour is scaled: a light panel looks darker fading in than
    // fading out, which the panels' art is made for.
    if (img) img->color = Color{color.r * maxAlpha, color.g * maxAlpha, color.b * maxAlpha, color.a * maxAlpha};
    if (color.a >= 1) {
      fadeIn = false;  // cleared first, so a listener may start a new fade
      FadeInEnd.Invoke();
    }
  }
  if (fadeOut) {
    // Here color.a itself starts at maxAlpha, so the step is scaled to match: from 0.5 over 2
    // seconds it loses 0.25 a second.
    color.a -= dt * maxAlpha / fadeOutTime;
    if (img) img->color = color;
    if (color.a <= 0) {
      fadeOut = false;
      FadeOutEnd.Invoke();
    }
  }
}

// ---- FadeText ----

ky::Text* FadeText::text() const { return gameObject().GetComponent<ky::Text>(); }

void FadeText::FadeIn() {
  if (ky::Text* t = text()) {
    color = Color{t->color.r, t->color.g, t->color.b, 0};
    t->color = color;
  }
  fadeIn = true;
  fadeOut = false;
  gameObject().SetActive(true);
}

void FadeText::FadeOut() {
  if (ky::Text* t = text()) {
    color = Color{t->color.r, t->color.g, t->color.b, 1};
    t->color = color;
  }
  fadeIn = false;
  fadeOut = true;
  gameObject().SetActive(true);
}

// Text has no maxAlpha, so color goes to it unscaled in both directions.
void FadeText::OnFrame() {
  const float dt = FrameTime(*this);
  ky::Text* t = text();
  if (fadeIn) {
    color.a += dt / fadeInTime;
    if (t) t->color = color;
    if (color.a >= 1) {
      fadeIn = false;
      FadeInEnd.Invoke();
    }
  }
  if (fadeOut) {
    color.a -= dt / fadeOutTime;
    if (t) t->color = color;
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
  // The image's own alpha ends the fade, so no flag is kept; OnEnable setting it to 0 is what
  // starts it again.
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
  // Read back from the image each frame, so a colour set by other code is kept and fades on from
  // there.
  color = image->color;
  color.a = image->color.a - FrameTime(*this) / fadeOut;
  image->color = color;
  if (color.a <= 0) gameObject().SetActive(false);
}

}  // namespace ky
