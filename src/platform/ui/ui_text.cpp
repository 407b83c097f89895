/*
 * Lays out text on demand and fits rectangles to it. layout() compares the current fields and
 * rectangle with the key of the last layout and goes to the TextService when they differ. The
 * preferred sizes are measured into a separate layout, so measuring leaves the cached glyphs
 * alone. TextSizeFitter writes those sizes into the RectTransform, and a changed width makes the
 * next layout() run again.
 */
#include "platform/ui/ui_text.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/text/text_service.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"

namespace ky {

TextService* Text::service() const { return engine().Service<TextService>(); }

const TextLayout& Text::layout() {
  RectTransform* rt = rectTransform();
  Rect r = rt ? rt->rect() : Rect{};
  // Height is compared just for Truncate, because otherwise it does not affect the glyphs.
  if (key_.text != text || key_.fontSize != fontSize || key_.width != r.width || key_.wrap != wrap ||
      key_.lineSpacing != lineSpacing || key_.alignment != alignment || key_.overflow != overflow ||
      (overflow == VerticalOverflow::Truncate && key_.height != r.height)) {
    key_.text = text;
    key_.fontSize = fontSize;
    key_.width = r.width;
    key_.height = r.height;
    key_.wrap = wrap;
    key_.lineSpacing = lineSpacing;
    key_.alignment = alignment;
    key_.overflow = overflow;
    if (TextService* s = service()) {
      TextStyle st{fontSize, r.width, wrap, lineSpacing, alignment};
      s->Layout(text, st, layout_);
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
  // For a rectangle 100 high with its top at 50 and text 40 high, y is 50 at the top, 20 in the
  // middle and -10 at the bottom.
  float y = v == 0 ? top : v == 1 ? top - (r.height - l.height) * 0.5f : top - (r.height - l.height);
  return {r.xMin(), y};
}

float Text::preferredWidth() {
  TextService* s = service();
  if (!s) return 0;
  s->Layout(text, TextStyle{fontSize, 0, false, lineSpacing, alignment}, measure_);
  return measure_.width;
}

float Text::preferredHeight() {
  TextService* s = service();
  if (!s) return 0;
  RectTransform* rt = rectTransform();
  float w = rt ? rt->rect().width : 0;
  // Wraps at the current width, so a horizontal fit has to come before this.
  s->Layout(text, TextStyle{fontSize, w, wrap, lineSpacing, alignment}, measure_);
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
