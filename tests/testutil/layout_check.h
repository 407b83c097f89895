// What a player can read on the screen, checked over everything the UI
// draws at one moment (every live graphic of every live overlay canvas, in
// drawing order):
//  - a text's lines fit its box, across and down;
//  - no word of Latin letters or digits is broken over two lines;
//  - a text is at least `minTextPixels` tall on the screen;
//  - two texts that are seen (not hidden under an opaque graphic drawn
//    later) do not lie on one another, nor does a text under a button of
//    another control, nor two buttons on one another;
//  - with a picture of the same moment drawn with the texts left out, each
//    text stands out from what is behind it (a contrast ratio of its colour
//    against the mean of the pixels under it);
//  - with `touch` rules: every touch target that can be reached takes a
//    thumb (its hit area, as the hit testing has it, at least
//    `minTouchPoints` across and down) and lies `minGapPoints` from every
//    other one beside it, and every seen text, control and picture lies
//    inside the screen's safe area (what fills the whole screen aside).
// Each finding is one line naming the object and what is wrong, so a test
// can print them all at once. Used by the scene tests of every scene, in
// both languages and at a large and a small screen.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/text/utf8.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/touch_rules.h"
#include "platform/ui/ui_text.h"

namespace ky::test {

struct LayoutRules {
  float minTextPixels = 8;  // the height of the font on the screen
  float minContrast = 3;    // the ratio for large text that is read at a glance
  float slack = 0.15f;      // share of the font size a glyph may stand past its box
  float modalAlpha = 0.9f;  // a panel that takes the taps hides what is under it at least this much
  bool latinOnly = false;   // the English texts: no Japanese character is left untranslated
  // A thumb and the notch (points are CSS pixels, pixelsPerPoint screen pixels each).
  bool touch = false;
  float pixelsPerPoint = 1;
  float minTouchPoints = kMinTouchPoints;
  float minGapPoints = kMinTouchGapPoints;
};

// A rectangle in screen pixels (overlay canvases draw in pixels).
struct ScreenBox {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  bool Overlaps(const ScreenBox& o, float inset = 1) const {
    return x0 + inset < o.x1 && o.x0 + inset < x1 && y0 + inset < o.y1 && o.y0 + inset < y1;
  }
  bool Covers(const ScreenBox& o) const { return x0 <= o.x0 && y0 <= o.y0 && x1 >= o.x1 && y1 >= o.y1; }
  // The gap between two boxes (0 when they touch or overlap).
  float Gap(const ScreenBox& o) const {
    const float dx = std::max({0.0f, o.x0 - x1, x0 - o.x1});
    const float dy = std::max({0.0f, o.y0 - y1, y0 - o.y1});
    return std::max(dx, dy);
  }
};

struct ShownText {
  Text* text = nullptr;
  ScreenBox glyphs;  // where its glyphs are drawn
  std::size_t order = 0;
  bool seen = true;  // not hidden under an opaque graphic drawn later
  const Graphic* modal = nullptr;  // the panel taking the taps over it, if any
};

class LayoutCheck {
 public:
  explicit LayoutCheck(Scene& scene, LayoutRules rules = {}) : scene_(scene), rules_(rules) { Collect(); }

  const std::vector<ShownText>& texts() const { return texts_; }

  // Fit, broken words, size and overlaps.
  std::vector<std::string> Problems() {
    std::vector<std::string> out;
    for (const ShownText& s : texts_) {
      if (!s.seen) continue;
      if (s.modal) {
        if (s.modal->drawColor().a < rules_.modalAlpha)
          out.push_back(Name(s) + ": shows through " + s.modal->gameObject().path() + " over it");
        continue;
      }
      CheckFit(s, out);
    }
    CheckOverlaps(out);
    if (rules_.touch) CheckTouch(out);
    return out;
  }

  // The touch targets a finger can reach now: (object path, hit area).
  std::vector<std::pair<std::string, ScreenBox>> Targets() const {
    std::vector<std::pair<std::string, ScreenBox>> out;
    for (const Drawn& d : drawn_)
      if (d.target) out.push_back({d.graphic->gameObject().path(), d.hit});
    return out;
  }

  // Contrast against a picture of this moment drawn with every text left
  // out: `luma(x, y)` gives a pixel's relative luminance, 0..1, with the
  // origin at the bottom-left.
  template <class Luma>
  std::vector<std::string> ContrastProblems(Luma luma) {
    std::vector<std::string> out;
    for (const ShownText& s : texts_) {
      if (!s.seen || s.glyphs.empty()) continue;
      const Color c = s.text->drawColor();
      if (c.a < 0.5f) continue;  // fading in or out
      double sum = 0;
      int n = 0;
      for (int y = static_cast<int>(s.glyphs.y0); y < static_cast<int>(s.glyphs.y1); y += 2)
        for (int x = static_cast<int>(s.glyphs.x0); x < static_cast<int>(s.glyphs.x1); x += 2, ++n) sum += luma(x, y);
      if (n == 0) continue;
      const double back = sum / n;
      // The text's own colour over that background, at its alpha.
      const double own = c.a * Relative(c) + (1 - c.a) * back;
      const double ratio = (std::max(own, back) + 0.05) / (std::min(own, back) + 0.05);
      if (ratio < rules_.minContrast)
        out.push_back(Name(s) + ": contrast " + Fixed(ratio) + " against what is behind it");
    }
    return out;
  }

  // Hides every shown text's colour (for the picture of the background)
  // and gives it back.
  void HideTexts() {
    saved_.clear();
    for (const ShownText& s : texts_) {
      saved_.push_back(s.text->color.a);
      s.text->color.a = 0;
    }
  }
  void ShowTexts() {
    for (std::size_t i = 0; i < texts_.size() && i < saved_.size(); ++i) texts_[i].text->color.a = saved_[i];
  }

  // sRGB colour to relative luminance.
  static double Relative(const Color& c) {
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
  }

 private:
  struct Drawn {
    Graphic* graphic;
    ScreenBox box;
    std::size_t order;
    bool behind = false;  // under a panel that takes the taps
    bool hidden = false;  // under an opaque graphic drawn later
    ScreenBox hit{};      // where it takes pointers
    bool target = false;  // a touch target a finger can reach
  };

  static std::string Fixed(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", v);
    return b;
  }
  static std::string Name(const ShownText& s) {
    std::string t = s.text->text.substr(0, 60);
    std::replace(t.begin(), t.end(), '\n', '/');
    return s.text->gameObject().path() + " \"" + t + "\"";
  }
  static ScreenBox Box(const Mat4& world, float x0, float y0, float x1, float y1) {
    ScreenBox b{1e9f, 1e9f, -1e9f, -1e9f};
    for (Vec2 p : {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x0, y1}, Vec2{x1, y1}}) {
      const Vec4 w = world * Vec4(p, 0, 1);
      b.x0 = std::min(b.x0, w.x);
      b.y0 = std::min(b.y0, w.y);
      b.x1 = std::max(b.x1, w.x);
      b.y1 = std::max(b.y1, w.y);
    }
    return b;
  }
  static bool Above(const GameObject* a, const GameObject* b) {
    for (const GameObject* p = b; p; p = p->parent())
      if (p == a) return true;
    return false;
  }
  static bool Related(const GameObject* a, const GameObject* b) { return Above(a, b) || Above(b, a); }
  // The object carrying the button a graphic belongs to, or null.
  static const GameObject* ControlOf(const GameObject* o) {
    for (; o; o = o->parent())
      if (o->GetComponent<Button>() || o->GetComponent<Slider>()) return o;
    return nullptr;
  }

  void Collect() {
    std::vector<EventSystem::DrawItem> items;
    EventSystem::Of(scene_).CollectGraphics(items, true);
    const Engine::Screen& sc = scene_.engine().screen;
    screen_ = {0, 0, static_cast<float>(sc.width), static_cast<float>(sc.height)};
    safe_ = {sc.safeArea.left, sc.safeArea.bottom, screen_.x1 - sc.safeArea.right, screen_.y1 - sc.safeArea.top};
    for (std::size_t i = 0; i < items.size(); ++i) {
      const auto& it = items[i];
      if (!it.canvas || it.canvas->renderMode != RenderMode::ScreenSpaceOverlay) continue;
      scale_ = it.canvas->scaleFactor();
      const ScreenBox box = Box(it.world, it.x, it.y, it.x + it.width, it.y + it.height);
      drawn_.push_back({it.graphic, box, i});
      if (it.graphic->raycastTarget) {
        drawn_.back().hit = Box(it.world, it.hit.xMin(), it.hit.yMin(), it.hit.xMax(), it.hit.yMax());
        drawn_.back().target = IsTouchTarget(it.graphic->gameObject());
      }
      auto* text = dynamic_cast<Text*>(it.graphic);
      if (!text || text->text.empty() || text->drawColor().a <= 0.02f) continue;
      const TextLayout& l = text->layout();
      if (l.glyphs.empty()) continue;
      const Vec2 o = text->layoutOrigin();
      ScreenBox g{1e9f, 1e9f, -1e9f, -1e9f};
      for (const GlyphQuad& q : l.glyphs) {
        const ScreenBox b = Box(it.world, o.x + q.min.x, o.y + q.min.y, o.x + q.max.x, o.y + q.max.y);
        g = {std::min(g.x0, b.x0), std::min(g.y0, b.y0), std::max(g.x1, b.x1), std::max(g.y1, b.y1)};
      }
      texts_.push_back({text, g, i, true});
      worlds_.push_back(it.world);
    }
    // Hidden under an opaque graphic drawn later, or behind a panel that
    // takes the taps (a question, a menu): not shown together with what is
    // over it.
    for (ShownText& s : texts_)
      for (const Drawn& d : drawn_) {
        if (d.order <= s.order || dynamic_cast<Text*>(d.graphic) || !d.box.Covers(s.glyphs)) continue;
        if (d.graphic->drawColor().a >= 0.95f) s.seen = false;
        else if (d.graphic->raycastTarget && d.graphic->drawColor().a >= 0.3f && !s.modal &&
                 !ControlOf(&d.graphic->gameObject()))
          s.modal = d.graphic;
      }
    for (Drawn& d : drawn_)
      for (const Drawn& over : drawn_) {
        if (over.order > d.order && !dynamic_cast<Text*>(over.graphic) && over.graphic->drawColor().a >= 0.95f &&
            over.box.Covers(d.box))
          d.hidden = true;
        if (over.order > d.order && over.graphic->raycastTarget && over.graphic->drawColor().a >= 0.3f &&
            !dynamic_cast<Text*>(over.graphic) && over.box.Covers(d.box) && !ControlOf(&over.graphic->gameObject()))
          d.behind = true;
      }
    // A target a finger cannot reach (under a panel or an opaque picture, or
    // covered by any raycast target drawn over all of it) is no target now.
    for (Drawn& d : drawn_) {
      if (!d.target) continue;
      if (d.behind || d.hidden) d.target = false;
      for (const Drawn& over : drawn_)
        if (d.target && over.order > d.order && over.graphic->raycastTarget && !Related(&over.graphic->gameObject(), &d.graphic->gameObject()) &&
            over.hit.Covers(d.hit))
          d.target = false;
    }
  }

  // A region of the screen more than a button: three least targets across and down.
  bool Area(const ScreenBox& b) const {
    const float k = 3 * rules_.minTouchPoints * rules_.pixelsPerPoint;
    return b.x1 - b.x0 >= k && b.y1 - b.y0 >= k;
  }

  void CheckTouch(std::vector<std::string>& out) {
    const float ppp = rules_.pixelsPerPoint;
    auto pts = [&](float px) { return Fixed(px / ppp); };
    auto inside = [&](const ScreenBox& b) {
      return b.x0 >= safe_.x0 - 0.5f && b.y0 >= safe_.y0 - 0.5f && b.x1 <= safe_.x1 + 0.5f && b.y1 <= safe_.y1 + 0.5f;
    };
    auto fillsScreen = [&](const ScreenBox& b) { return b.Covers({screen_.x0 + 1, screen_.y0 + 1, screen_.x1 - 1, screen_.y1 - 1}); };
    auto offScreen = [&](const ScreenBox& b) { return !b.Overlaps(screen_, 0); };
    std::vector<const Drawn*> targets;
    for (const Drawn& d : drawn_) {
      if (!d.target) continue;
      targets.push_back(&d);
      const std::string name = d.graphic->gameObject().path();
      const float w = d.hit.x1 - d.hit.x0, h = d.hit.y1 - d.hit.y0;
      if (w < rules_.minTouchPoints * ppp - 0.5f || h < rules_.minTouchPoints * ppp - 0.5f)
        out.push_back("the touch target " + name + " takes " + pts(w) + "x" + pts(h) + " points, below " +
                      Fixed(rules_.minTouchPoints));
      if (!fillsScreen(d.hit) && !inside(d.hit)) out.push_back("the touch target " + name + " reaches out of the safe area");
    }
    for (std::size_t i = 0; i < targets.size(); ++i)
      for (std::size_t j = i + 1; j < targets.size(); ++j) {
        const Drawn& a = *targets[i];
        const Drawn& b = *targets[j];
        if (Related(&a.graphic->gameObject(), &b.graphic->gameObject())) continue;
        // A control over a wide area that takes the rest (the look area
        // under the buttons) is not its neighbour, and two such areas may
        // meet (the stick's and the look's: no touch falls between them).
        if (a.hit.Covers(b.hit) || b.hit.Covers(a.hit) || (Area(a.hit) && Area(b.hit))) continue;
        if (a.hit.Gap(b.hit) < rules_.minGapPoints * ppp - 0.5f)
          out.push_back("the touch targets " + a.graphic->gameObject().path() + " and " + b.graphic->gameObject().path() +
                        " are " + pts(a.hit.Gap(b.hit)) + " points apart, below " + Fixed(rules_.minGapPoints));
      }
    for (const ShownText& s : texts_)
      if (s.seen && !s.modal && !offScreen(s.glyphs) && !inside(s.glyphs)) out.push_back(Name(s) + ": out of the safe area");
    // A control's drawing too (a picture of the room's glow may run under a notch).
    for (const Drawn& d : drawn_) {
      if (dynamic_cast<Text*>(d.graphic) || d.behind || d.hidden || d.graphic->drawColor().a < 0.05f) continue;
      if (!ControlOf(&d.graphic->gameObject()) || fillsScreen(d.box) || offScreen(d.box) || inside(d.box)) continue;
      out.push_back(d.graphic->gameObject().path() + ": a control drawn out of the safe area");
    }
  }

  void CheckFit(const ShownText& s, std::vector<std::string>& out) {
    Text& t = *s.text;
    const TextLayout& l = t.layout();
    const Rect r = t.rectTransform()->rect();
    const Vec2 o = t.layoutOrigin();
    float x0 = 1e9f, x1 = -1e9f;
    for (const GlyphQuad& q : l.glyphs) {
      x0 = std::min(x0, o.x + q.min.x);
      x1 = std::max(x1, o.x + q.max.x);
    }
    const float top = o.y, bottom = o.y - l.height;
    const float slack = rules_.slack * t.fontSize;
    if (x0 < r.xMin() - slack || x1 > r.xMax() + slack)
      out.push_back(Name(s) + ": wider than its box (" + Fixed(x0) + " to " + Fixed(x1) + " in " + Fixed(r.xMin()) +
                    " to " + Fixed(r.xMax()) + ")");
    if (top > r.yMax() + slack || bottom < r.yMin() - slack)
      out.push_back(Name(s) + ": taller than its box (" + std::to_string(l.lineCount) + " lines, " + Fixed(l.height) +
                    " in " + Fixed(r.height) + ")");
    // A line break between two letters or digits of one word.
    std::vector<char32_t> cps;
    DecodeUtf8(t.text, cps);
    auto word = [&](std::uint32_t i) {
      if (i >= cps.size()) return false;
      const char32_t c = cps[i];
      return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    };
    if (rules_.latinOnly && t.text != "日本語")  // a language's own name is written in it
      for (char32_t c : cps)
        if ((c >= 0x3040 && c <= 0x30ff) || (c >= 0x4e00 && c <= 0x9fff)) {
          out.push_back(Name(s) + ": Japanese in the English texts");
          break;
        }
    for (std::size_t i = 1; i < l.glyphs.size(); ++i) {
      const GlyphQuad& a = l.glyphs[i - 1];
      const GlyphQuad& b = l.glyphs[i];
      if (b.line != a.line && b.sourceIndex == a.sourceIndex + 1 && word(a.sourceIndex) && word(b.sourceIndex)) {
        out.push_back(Name(s) + ": a word broken over two lines");
        break;
      }
    }
    const float px = t.shownFontSize() * scale_ * std::abs(WorldScaleY(t));
    if (px < rules_.minTextPixels - 0.01f)
      out.push_back(Name(s) + ": " + Fixed(px) + " px on the screen, below " + Fixed(rules_.minTextPixels));
  }

  float WorldScaleY(Text& t) {
    // The object's own scale into the canvas (animations may shrink it).
    float k = 1;
    for (const GameObject* o = &t.gameObject(); o; o = o->parent()) {
      if (o->GetComponent<Canvas>()) break;
      k *= o->transform().localScale().y;
    }
    return k;
  }

  void CheckOverlaps(std::vector<std::string>& out) {
    for (std::size_t i = 0; i < texts_.size(); ++i) {
      const ShownText& a = texts_[i];
      if (!a.seen || a.modal) continue;
      for (std::size_t j = i + 1; j < texts_.size(); ++j) {
        const ShownText& b = texts_[j];
        if (!b.seen || b.modal || Related(&a.text->gameObject(), &b.text->gameObject())) continue;
        if (a.glyphs.Overlaps(b.glyphs)) out.push_back(Name(a) + " lies on " + Name(b));
      }
      // Under (or over) a button of another control.
      const GameObject* mine = ControlOf(&a.text->gameObject());
      for (const Drawn& d : drawn_) {
        const GameObject* other = ControlOf(&d.graphic->gameObject());
        if (!other || other == mine || other != &d.graphic->gameObject()) continue;
        if (Related(other, &a.text->gameObject()) || (mine && Related(mine, other))) continue;
        if (d.graphic->drawColor().a < 0.05f || d.behind || d.hidden) continue;  // invisible, or not usable
        if (d.box.Overlaps(a.glyphs, 2)) out.push_back(Name(a) + " lies under or on the control " + other->path());
      }
    }
    // Partly over an image of something else (an icon, a counter): a text
    // on a background lies wholly inside it.
    for (const ShownText& a : texts_) {
      if (!a.seen || a.modal) continue;
      for (const Drawn& d : drawn_) {
        if (dynamic_cast<Text*>(d.graphic) || d.behind || d.hidden || d.graphic->drawColor().a < 0.3f) continue;
        // A pulse or a ripple that draws the eye to a place is no layout.
        if (auto* img = dynamic_cast<Image*>(d.graphic); img && !img->material.shader.empty()) continue;
        if (Related(&d.graphic->gameObject(), &a.text->gameObject()) || ControlOf(&d.graphic->gameObject())) continue;
        if (d.box.Overlaps(a.glyphs, 2) && !d.box.Covers(a.glyphs))
          out.push_back(Name(a) + " lies partly on " + d.graphic->gameObject().path());
      }
    }
    // Buttons on one another.
    std::vector<const Drawn*> controls;
    for (const Drawn& d : drawn_) {
      const GameObject* c = ControlOf(&d.graphic->gameObject());
      if (c == &d.graphic->gameObject() && d.graphic->drawColor().a >= 0.05f && !d.behind && !d.hidden)
        controls.push_back(&d);
    }
    for (std::size_t i = 0; i < controls.size(); ++i)
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        const GameObject* a = &controls[i]->graphic->gameObject();
        const GameObject* b = &controls[j]->graphic->gameObject();
        if (Related(a, b)) continue;
        if (controls[i]->box.Overlaps(controls[j]->box, 1))
          out.push_back("the control " + a->path() + " lies on the control " + b->path());
      }
  }

  Scene& scene_;
  LayoutRules rules_;
  ScreenBox screen_, safe_;
  float scale_ = 1;
  std::vector<Drawn> drawn_;
  std::vector<ShownText> texts_;
  std::vector<Mat4> worlds_;
  std::vector<float> saved_;
};

}  // namespace ky::test
