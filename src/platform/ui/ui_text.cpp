/*
 * Turns a string into positioned glyphs for a rectangle and caches the result until one of its
 * inputs changes. Drawing reads go through layout(), which measures at screen scale, shrinks the
 * font for best fit, then drops overflowing lines. The preferred sizes take a separate path into a
 * scratch layout, so measuring never disturbs the cached glyphs. The fitter feeds those sizes back
 * into the rectangle, width before height, because the wrapped height depends on the width.
 */
#include "platform/ui/ui_text.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/text/text_service.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"

namespace ky {

TextService* Text::service() const { return engine().Service<TextService>(); }

// The result is above zero in every case, which LayoutShown needs because it divides by it.
float Text::shownScale() const {
  Canvas* c = canvas();
  Canvas* root = c ? c->rootCanvas() : nullptr;
  const float s = root ? root->scaleFactor() : 1.0f;
  return s > 0 ? s : 1.0f;
}

void Text::LayoutShown(TextService& service, const TextStyle& style, float shown, TextLayout& out) {
  // Glyphs are rasterised at the size they are seen on the screen: a glyph
  // made at the canvas size and shrunk by the GPU loses its thin strokes
  // on a small screen. Positions come back in canvas units.
  TextStyle st = style;
  st.fontSize *= shown;
  // The width limit scales with the font so lines break in proportion: size 14 in width 100 at
  // scale 0.5 is laid out as 7 in 50, then multiplied by 2.
  st.maxWidth *= shown;
  service.Layout(text, st, out);
  if (shown == 1.0f) return;
  const float k = 1.0f / shown;
  for (GlyphQuad& g : out.glyphs) {
    g.min *= k;
    g.max *= k;
  }
  out.width *= k;
  out.height *= k;
  out.lineHeight *= k;
  out.ascent *= k;
}

const TextLayout& Text::layout() {
  RectTransform* rt = rectTransform();
  Rect r = rt ? rt->rect() : Rect{};
  const float shown = shownScale();
  // The style fields are public and have no setters, so changes are found by comparing on each
  // call. Height counts only for best fit or truncation; otherwise a taller box reuses the layout.
  if (key_.text != text || key_.shown != shown || key_.fontSize != fontSize || key_.width != r.width || key_.wrap != wrap ||
      key_.lineSpacing != lineSpacing || key_.alignment != alignment || key_.overflow != overflow ||
      key_.bestFit != bestFit || key_.minFontSize != minFontSize ||
      ((bestFit || overflow == VerticalOverflow::Truncate) && key_.height != r.height)) {
    key_.bestFit = bestFit;
    key_.minFontSize = minFontSize;
    key_.text = text;
    key_.shown = shown;
    key_.fontSize = fontSize;
    key_.width = r.width;
    key_.height = r.height;
    key_.wrap = wrap;
    key_.lineSpacing = lineSpacing;
    key_.alignment = alignment;
    key_.overflow = overflow;
    if (TextService* s = service()) {
      fitSize_ = fontSize;
      LayoutShown(*s, TextStyle{fitSize_, r.width, wrap, lineSpacing, alignment}, shown, layout_);
      // Best fit: smaller until the longest word fits across (no word is
      // broken over two lines) and the lines fit down.
      auto fits = [&] {
        if (layout_.height > r.height + 0.5f) return false;
        if (!wrap) return layout_.width <= r.width + 0.5f;
        // Adjacent source indices on two different lines mean that nothing separated the glyphs,
        // so a word was split: indices 4 then 5 fail, while 4 then 6 pass.
        for (std::size_t i = 1; i < layout_.glyphs.size(); ++i)
          if (layout_.glyphs[i].line != layout_.glyphs[i - 1].line &&
              layout_.glyphs[i].sourceIndex == layout_.glyphs[i - 1].sourceIndex + 1)
            return false;
        return layout_.width <= r.width + 0.5f;
      };
      while (bestFit && fitSize_ > minFontSize && !fits()) {
        // The clamp ends the loop at minFontSize even if the text still does not fit: from 14 with
        // a minimum of 10, the sizes run 13.16, 12.37 and so on to exactly 10.
        fitSize_ = std::max(minFontSize, fitSize_ * 0.94f);
        LayoutShown(*s, TextStyle{fitSize_, r.width, wrap, lineSpacing, alignment}, shown, layout_);
      }
      if (overflow == VerticalOverflow::Truncate && layout_.lineCount > 0) {
        // Keep the lines whose bottom stays inside the rectangle.
        float descent = layout_.height - layout_.ascent - static_cast<float>(layout_.lineCount - 1) * layout_.lineHeight;
        int fit = 0;
        while (fit < layout_.lineCount &&
               layout_.ascent + static_cast<float>(fit) * layout_.lineHeight + descent <= r.height + 1e-3f)
          ++fit;
        std::erase_if(layout_.glyphs, [fit](const GlyphQuad& g) { return g.line >= fit; });
      }
    } else {
      layout_ = TextLayout{};
      fitSize_ = fontSize;
    }
  }
  return layout_;
}

Vec2 Text::layoutOrigin() {
  RectTransform* rt = rectTransform();
  Rect r = rt ? rt->rect() : Rect{};
  const TextLayout& l = layout();
  float top = r.yMax();
  int v = VerticalPart(alignment);
  // Y points up, so spare height is subtracted: 40 of text in 100 starts 30 below the top when
  // centred, 60 when at the bottom.
  float y = v == 0 ? top : v == 1 ? top - (r.height - l.height) * 0.5f : top - (r.height - l.height);
  return {r.xMin(), y};
}

float Text::preferredWidth() {
  TextService* s = service();
  if (!s) return 0;
  LayoutShown(*s, TextStyle{fontSize, 0, false, lineSpacing, alignment}, shownScale(), measure_);
  return measure_.width;
}

float Text::preferredHeight() {
  TextService* s = service();
  if (!s) return 0;
  RectTransform* rt = rectTransform();
  float w = rt ? rt->rect().width : 0;
  // Uses fontSize, not the size best fit chose, and the rectangle's width at this moment, so any
  // horizontal fit must already be applied.
  LayoutShown(*s, TextStyle{fontSize, w, wrap, lineSpacing, alignment}, shownScale(), measure_);
  return measure_.height;
}

void TextSizeFitter::SetLayoutHorizontal() {
  if (horizontalFit != FitMode::PreferredSize) return;
  auto* t = gameObject().GetComponent<Text>();
  auto* rt = gameObject().GetComponent<RectTransform>();
  if (t && rt) rt->SetSizeWithCurrentAnchors(0, t->preferredWidth());
}

void TextSizeFitter::SetLayoutVertical() {
  if (verticalFit != FitMode::PreferredSize) return;
  auto* t = gameObject().GetComponent<Text>();
  auto* rt = gameObject().GetComponent<RectTransform>();
  if (t && rt) rt->SetSizeWithCurrentAnchors(1, t->preferredHeight());
}

void TextSizeFitter::OnEnable() { EventSystem::Of(scene()).AddFitter(this); }

void TextSizeFitter::OnDisable() {
  if (auto* es = scene().GetSystem<EventSystem>()) es->RemoveFitter(this);
}

}  // namespace ky
