// UI text and the size-to-text layout.
//
// Text lays out its string with the engine's TextService (FreeType; no
// renderer needed) inside its rectangle, at the size it is shown on the
// screen (the font size times its canvas's scale factor), so that its
// glyphs are drawn one texel to a pixel: lines break at the rectangle's
// width when `wrap`, align by `alignment`, and with overflow Truncate the
// lines that do not fit in the height are dropped. The layout is cached and
// redone only when the text, size or style changes.
//
// TextSizeFitter sizes its object's rectangle to the Text on the same
// object: horizontally to the unwrapped width of the longest line, then
// vertically to the height of the text wrapped at that width. While enabled
// the UI applies it every frame; SetLayoutHorizontal / SetLayoutVertical
// apply it at once (enable, apply both, disable: the size stays fixed).
#pragma once
#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/text/text_layout.h"
#include "platform/ui/graphic.h"

namespace ky {

class TextService;

enum class VerticalOverflow : std::uint8_t { Overflow, Truncate };

class Text : public Graphic {
 public:
  std::string text;
  float fontSize = 14;
  TextAlignment alignment = TextAlignment::UpperLeft;
  float lineSpacing = 1;
  bool wrap = true;
  VerticalOverflow overflow = VerticalOverflow::Overflow;
  // A short label in a fixed box (a button's word): when the text at
  // fontSize does not fit the box, it is laid out smaller, down to
  // minFontSize, instead of breaking or spilling out. A language whose
  // word is longer gets a smaller size, not a broken word.
  bool bestFit = false;
  float minFontSize = 10;

  // The size the text is laid out at: fontSize, or less when best fit
  // shrank it.
  float shownFontSize() {
    layout();
    return fitSize_;
  }

  // The glyphs laid out in the rectangle (coordinates relative to
  // layoutOrigin()). Empty without a TextService.
  const TextLayout& layout();
  // Where the layout's origin (its top-left) sits in the rectangle's local space.
  Vec2 layoutOrigin();
  // Width of the longest line, unwrapped.
  float preferredWidth();
  // Height of the text wrapped at the rectangle's current width.
  float preferredHeight();

 private:
  TextService* service() const;
  // Screen pixels per canvas unit where the text is drawn.
  float shownScale() const;
  void LayoutShown(TextService& service, const TextStyle& style, float shown, TextLayout& out);
  struct Key {
    std::string text;
    float shown = -1;
    float fontSize = -1, width = -1, lineSpacing = -1;
    bool wrap = false;
    TextAlignment alignment = TextAlignment::UpperLeft;
    VerticalOverflow overflow = VerticalOverflow::Overflow;
    float height = -1;
    bool bestFit = false;
    float minFontSize = -1;
  } key_;
  TextLayout layout_;
  float fitSize_ = 0;
  TextLayout measure_;  // scratch for the preferred sizes
};

enum class FitMode : std::uint8_t { Unconstrained, PreferredSize };

class TextSizeFitter : public Component {
 public:
  FitMode horizontalFit = FitMode::PreferredSize;
  FitMode verticalFit = FitMode::PreferredSize;

  // Applies the horizontal fit now.
  void SetLayoutHorizontal();
  // Applies the vertical fit now.
  void SetLayoutVertical();
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace ky
