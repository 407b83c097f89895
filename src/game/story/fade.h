// Fades of UI graphics. Fade (an image) and FadeText (a text) are started on
// demand and report their end through scene events; FadeIn (a raw image)
// and FadeOut (an image) run by themselves once enabled. They time on the
// platform clock, which the game's pause does not stop.
#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace ky {

class Image;
class RawImage;
class Text;

// The fade both of the started fades run: the widget's colour with its
// alpha counted up or down, and an event at the end of each.
class FadeCore : public Component {
 public:
  Color color{1, 1, 1, 0};
  bool fadeIn = false;
  bool fadeOut = false;
  float maxAlpha = 1;
  float fadeInTime = 1;
  float fadeOutTime = 1;
  Event FadeInEnd;
  Event FadeOutEnd;

  // Fades in from transparent to maxAlpha (and shows its object).
  void FadeIn();
  // Fades out from maxAlpha to transparent (and shows its object).
  void FadeOut();

  void OnFrame() override;

 protected:
  // The colour of the widget faded, or null without one.
  virtual Color* WidgetColor() const = 0;
};

// Fades the image on its object; scenes set how opaque it gets.
class Fade : public FadeCore {
 protected:
  Color* WidgetColor() const override;
};

// Fades the text on its object, always up to opaque.
class FadeText : public FadeCore {
 protected:
  Color* WidgetColor() const override;
};

// Fades its raw image in from transparent each time it is enabled.
class FadeIn : public Component {
 public:
  Color color{1, 1, 1, 0};
  RawImage* rawImage = nullptr;
  float fadeIn = 1;  // seconds

  void OnEnable() override;
  void OnFrame() override;
};

// Fades its image out once it runs, then hides its object. Only the first
// run starts from opaque; later enables continue from the current alpha.
class FadeOut : public Component {
 public:
  Color color{1, 1, 1, 1};
  Image* image = nullptr;
  float fadeOut = 1;  // seconds

  void OnStart() override;
  void OnFrame() override;
};

}  // namespace ky
