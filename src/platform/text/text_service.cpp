// Glyph rasterisation and text layout on FreeType; the font comes from
// fontconfig (font_finder.cpp). No window or GPU is needed.
#include "platform/text/text_service.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

#include "platform/core/file_read.h"
#include "platform/text/font_finder.h"
#include "platform/text/line_break.h"
#include "platform/text/utf8.h"

namespace ky {

namespace {
// Indexed by the value of TextAlignment, so the order must match the enumerators.
constexpr const char* kAlignNames[] = {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                       "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
}

const char* TextAlignmentName(TextAlignment a) { return kAlignNames[static_cast<int>(a)]; }

// The match is exact, including case; `out` is left alone when nothing matches.
bool ParseTextAlignment(std::string_view name, TextAlignment& out) {
  for (int i = 0; i < 9; ++i)
    if (name == kAlignNames[i]) {
      out = static_cast<TextAlignment>(i);
      return true;
    }
  return false;
}

// The FreeType handles together with the caches filled from them. They live in one object so that
// opening another font replaces the face and its cached glyphs and metrics in one step.
struct TextService::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  int currentPixelSize = 0;
  // Keyed by pixel size in the upper 32 bits and code point in the lower: size 14 with U+3042
  // gives 0xE00003042.
  std::unordered_map<std::uint64_t, GlyphInfo> glyphs;
  std::map<int, LineMetrics> metrics;
  GlyphInfo empty;

  ~Impl() {
    // The face goes first, because FT_Done_FreeType also destroys the faces still open in the
    // library.
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
  // The face has one current size, shared by Metrics and Glyph, so both must call this before they
  // read from it.
  bool SetSize(int px) {
    if (px == currentPixelSize) return true;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px)) != 0) return false;
    currentPixelSize = px;
    return true;
  }
};

TextService::TextService(Log& log, int atlasPageSize)
    : impl_(std::make_unique<Impl>()), log_(log), atlas_(atlasPageSize) {}

// Defined here, where Impl is a complete type, as the unique_ptr needs in order to delete it.
TextService::~TextService() = default;

bool TextService::ready() const { return impl_->face != nullptr; }

Status TextService::Open(const std::string& path) {
  std::string file = path;
  int index = 0;
  fontFamily_.clear();
  if (file.empty()) {
    auto found = FindFont();
    if (!found) return Error{found.error()};
    file = found->file;
    index = found->index;
    fontFamily_ = found->family;
  }
  // FreeType opens the file itself: a pipe in its place would block there.
  if (const FileKind kind = KindOfFile(file); kind != FileKind::Regular)
    return Error{"the font file '" + file + "' " + FileKindProblem(kind)};
  // Everything is built in a separate Impl and moved into impl_ only after the last check. An
  // early return frees the new handles through ~Impl and leaves the earlier face and caches in
  // place.
  auto fresh = std::make_unique<Impl>();
  if (FT_Init_FreeType(&fresh->library) != 0) return Error{"FreeType could not be initialised"};
  if (FT_New_Face(fresh->library, file.c_str(), index, &fresh->face) != 0) {
    fresh->face = nullptr;
    return Error{"the font file '" + file + "' could not be opened by FreeType"};
  }
  // SetSize asks for arbitrary pixel sizes, which a font made only of fixed bitmaps cannot give.
  if (!FT_IS_SCALABLE(fresh->face)) return Error{"the font file '" + file + "' is not a scalable font"};
  if (fontFamily_.empty() && fresh->face->family_name) fontFamily_ = fresh->face->family_name;
  impl_ = std::move(fresh);
  fontFile_ = file;
  log_.Info("text: font " + fontFamily_ + " (" + fontFile_ + ")");
  return {};
}

// Rounds to the nearest whole pixel, at least 1: 13.6 gives 14, and 0.3 gives 1 rather than 0.
int TextService::PixelSize(float fontSize) { return std::max(1, static_cast<int>(std::lround(fontSize))); }

LineMetrics TextService::Metrics(int px) {
  auto it = impl_->metrics.find(px);
  if (it != impl_->metrics.end()) return it->second;
  LineMetrics m;
  if (!ready() || !impl_->SetSize(px)) return m;
  const FT_Size_Metrics& sm = impl_->face->size->metrics;
  // FreeType gives these in 1/64 pixel. The descender is negative below the baseline, so it is
  // negated to make descent a positive distance.
  m.ascent = static_cast<float>(sm.ascender) / 64.0f;
  m.descent = static_cast<float>(-sm.descender) / 64.0f;
  m.lineHeight = static_cast<float>(sm.height) / 64.0f;
  impl_->metrics.emplace(px, m);
  return m;
}

// The reference points into the cache, whose elements stay put when the map grows; it holds until
// Open replaces impl_.
const GlyphInfo& TextService::Glyph(char32_t cp, int px) {
  std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(px)) << 32) | cp;
  auto it = impl_->glyphs.find(key);
  if (it != impl_->glyphs.end()) return it->second;
  if (!ready() || !impl_->SetSize(px)) return impl_->empty;
  GlyphInfo g;
  FT_Face face = impl_->face;
  // A character the font lacks gives index 0, the font's missing-glyph shape, and is drawn and
  // cached like any other.
  FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(cp));
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0 && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
    FT_GlyphSlot slot = face->glyph;
    g.advance = static_cast<float>(slot->advance.x) / 64.0f;
    g.bearing = {static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top)};
    const FT_Bitmap& bm = slot->bitmap;
    g.size = {static_cast<float>(bm.width), static_cast<float>(bm.rows)};
    // A space has an advance but no bitmap. Its size becomes zero, which is how Layout knows to
    // emit no quad for it.
    if (bm.width > 0 && bm.rows > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
      auto placed = atlas_.Add(bm.buffer, static_cast<int>(bm.width), static_cast<int>(bm.rows), bm.pitch);
      g.page = placed.page;
      g.uvMin = placed.uvMin;
      g.uvMax = placed.uvMax;
      g.size = {static_cast<float>(placed.rect.width), static_cast<float>(placed.rect.height)};
    } else {
      g.size = {0, 0};
    }
  }
  // A glyph that failed to load is stored as well, so it is not tried again on each layout.
  return impl_->glyphs.emplace(key, g).first->second;
}

// Works in passes: decode and measure, split into lines, find the widest line, then place the
// quads. The scratch vectors are members reused between calls, so two layouts on one service must
// not overlap.
void TextService::Layout(std::string_view text, const TextStyle& style, TextLayout& out) {
  out.glyphs.clear();
  out.lineCount = 0;
  out.width = out.height = out.lineHeight = out.ascent = 0;
  if (!ready() || text.empty()) return;

  const int px = PixelSize(style.fontSize);
  // Glyphs are rasterised at a whole pixel size and scaled to the size asked for: 13.6 uses
  // 14-pixel glyphs at a scale of about 0.97.
  const float scale = style.fontSize > 0 ? style.fontSize / static_cast<float>(px) : 1.0f;
  cps_.clear();
  DecodeUtf8(text, cps_);
  const std::size_t n = cps_.size();
  advances_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    // A tab takes the width of a single space. One code point replaces one, so source indices do
    // not shift.
    if (cps_[i] == U'\t') cps_[i] = U' ';
    advances_[i] = cps_[i] == U'\n' ? 0.0f : Glyph(cps_[i], px).advance * scale;
  }

  // Greedy line breaking. When a character does not fit, the line ends at
  // the last place a break is allowed; a line with no such place is cut
  // where it overflows, moved back so it does not start with a character
  // that must not start a line.
  lineStarts_.clear();
  lineEnds_.clear();
  const bool wrap = style.wrap && style.maxWidth > 0;
  // The small slack keeps float rounding from breaking a line that fits exactly.
  const float limit = style.maxWidth + 1e-3f;
  std::size_t lineStart = 0, i = 0;
  float x = 0;
  while (i < n) {
    char32_t c = cps_[i];
    if (c == U'\n') {
      lineStarts_.push_back(static_cast<std::uint32_t>(lineStart));
      lineEnds_.push_back(static_cast<std::uint32_t>(i));
      lineStart = ++i;
      x = 0;
      continue;
    }
    // The test i > lineStart gives each wrapped line at least one character; without it, a
    // character wider than the limit would loop forever. A space does not trigger a break, so it
    // hangs past the edge and the next visible character breaks instead.
    if (wrap && i > lineStart && !IsBreakingSpace(c) && x + advances_[i] > limit) {
      // Zero can stand for "no place found", since k stays above lineStart and is at least 1.
      std::size_t b = 0;
      for (std::size_t k = i; k > lineStart; --k)
        if (CanBreakBetween(cps_[k - 1], cps_[k])) {
          b = k;
          break;
        }
      if (b == 0) {
        b = i;
        while (b > lineStart + 1 && (IsLineStartForbidden(cps_[b]) || IsLineEndForbidden(cps_[b - 1]))) --b;
        // The walk back can reach the line's second character without finding an allowed cut. The
        // line is then cut at the overflow after all, keeping it as full as possible.
        if (IsLineStartForbidden(cps_[b]) || IsLineEndForbidden(cps_[b - 1])) b = i;
      }
      lineStarts_.push_back(static_cast<std::uint32_t>(lineStart));
      lineEnds_.push_back(static_cast<std::uint32_t>(b));
      lineStart = b;
      x = 0;
      // The characters from b up to i move to the new line, so their width is counted again. i
      // itself stays, and is tested against the new line on the next turn.
      for (std::size_t k = b; k < i; ++k) x += advances_[k];
      continue;
    }
    x += advances_[i];
    ++i;
  }
  // The last line has no break to close it. Text ending in a newline gets an empty last line here,
  // so "a\n" counts two lines.
  lineStarts_.push_back(static_cast<std::uint32_t>(lineStart));
  lineEnds_.push_back(static_cast<std::uint32_t>(n));

  const LineMetrics m = Metrics(px);
  out.lineCount = static_cast<int>(lineStarts_.size());
  out.ascent = m.ascent * scale;
  out.lineHeight = m.lineHeight * scale * style.lineSpacing;
  // Line spacing stretches only the gaps between baselines. With ascent 12, descent 4, line height
  // 20 and three lines, the height is 12 + 4 + 2 * 20 = 56.
  out.height = out.ascent + m.descent * scale + static_cast<float>(out.lineCount - 1) * out.lineHeight;

  // Line widths (trailing spaces hang and do not count).
  float widest = 0;
  for (std::size_t l = 0; l < lineStarts_.size(); ++l) {
    std::size_t e = lineEnds_[l];
    while (e > lineStarts_[l] && IsBreakingSpace(cps_[e - 1])) --e;
    float w = 0;
    for (std::size_t k = lineStarts_[l]; k < e; ++k) w += advances_[k];
    widest = std::max(widest, w);
  }
  out.width = widest;

  const float alignWidth = style.maxWidth > 0 ? style.maxWidth : widest;
  // Gives 0, 0.5 or 1 of the free width. Only the horizontal part of the alignment acts here; y is
  // measured from the block's top whatever the vertical part says.
  const float alignFactor = HorizontalPart(style.alignment) * 0.5f;
  for (std::size_t l = 0; l < lineStarts_.size(); ++l) {
    std::size_t s = lineStarts_[l], e = lineEnds_[l];
    std::size_t visibleEnd = e;
    while (visibleEnd > s && IsBreakingSpace(cps_[visibleEnd - 1])) --visibleEnd;
    float w = 0;
    for (std::size_t k = s; k < visibleEnd; ++k) w += advances_[k];
    // Rounded down so a line starts on a whole unit: width 61 centred in 100 starts at 19, not
    // 19.5. A line wider than the box gets a negative start when centred or right-aligned.
    float pen = std::floor((alignWidth - w) * alignFactor);
    float baseline = -(out.ascent + static_cast<float>(l) * out.lineHeight);
    for (std::size_t k = s; k < visibleEnd; ++k) {
      const GlyphInfo& g = Glyph(cps_[k], px);
      if (g.size.x > 0 && g.size.y > 0) {
        GlyphQuad q;
        q.min.x = pen + g.bearing.x * scale;
        q.max.x = q.min.x + g.size.x * scale;
        q.max.y = baseline + g.bearing.y * scale;
        q.min.y = q.max.y - g.size.y * scale;
        q.uvMin = g.uvMin;
        q.uvMax = g.uvMax;
        q.page = g.page;
        q.line = static_cast<int>(l);
        // Counts code points, not bytes, so it cannot index the UTF-8 text directly.
        q.sourceIndex = static_cast<std::uint32_t>(k);
        out.glyphs.push_back(q);
      }
      pen += advances_[k];
    }
  }
}

TextLayout TextService::Layout(std::string_view text, const TextStyle& style) {
  TextLayout out;
  Layout(text, style, out);
  return out;
}

// Runs the full layout, so measuring also rasterises glyphs not yet cached and adds them to the
// atlas.
Vec2 TextService::Measure(std::string_view text, const TextStyle& style) {
  TextLayout l;
  Layout(text, style, l);
  return {l.width, l.height};
}

TextLayout LayoutText(TextService& service, std::string_view text, float fontSize, float maxWidth, bool wrap,
                      float lineSpacing, TextAlignment alignment) {
  TextStyle s;
  s.fontSize = fontSize;
  s.maxWidth = maxWidth;
  s.wrap = wrap;
  s.lineSpacing = lineSpacing;
  s.alignment = alignment;
  return service.Layout(text, s);
}

}  // namespace ky
