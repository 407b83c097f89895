// The text service: one font (by default the Japanese sans-serif font that
// fontconfig finds), its glyphs rasterised on demand into the glyph atlas,
// and the layout of texts into glyph quads. Measuring needs only FreeType,
// so it works headless and gives the same sizes with or without a renderer.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/result.h"
#include "platform/text/glyph_atlas.h"
#include "platform/text/text_layout.h"

namespace ky {

struct GlyphInfo {
  float advance = 0;      // pen advance in pixels
  Vec2 bearing{0, 0};     // bitmap's left edge and top edge from the pen on the baseline
  Vec2 size{0, 0};        // bitmap size in pixels
  int page = 0;
  Vec2 uvMin{0, 0}, uvMax{0, 0};
};

struct LineMetrics {
  float ascent = 0;      // baseline to the top of the line
  float descent = 0;     // baseline to the bottom (positive)
  float lineHeight = 0;  // baseline to baseline at line spacing 1
};

class TextService {
 public:
  explicit TextService(Log& log, int atlasPageSize = 1024);
  ~TextService();
  TextService(const TextService&) = delete;
  TextService& operator=(const TextService&) = delete;

  // Opens the font file at `path`, or with an empty path the font that
  // fontconfig finds for the Japanese pattern. The error names the package
  // to install when no Japanese font is present.
  Status Open(const std::string& path = {});
  // True once a font is open.
  bool ready() const;
  // The open font's file and family name.
  const std::string& fontFile() const { return fontFile_; }
  const std::string& fontFamily() const { return fontFamily_; }

  // Lays out `text` (UTF-8; "\n" breaks a line) with `style` into `out`,
  // reusing its storage. Without an open font the layout is empty.
  void Layout(std::string_view text, const TextStyle& style, TextLayout& out);
  TextLayout Layout(std::string_view text, const TextStyle& style);
  // Width and height of `text` laid out with `style`.
  Vec2 Measure(std::string_view text, const TextStyle& style);

  // One glyph at a pixel size, rasterised into the atlas on first use.
  const GlyphInfo& Glyph(char32_t cp, int pixelSize);
  // Ascent, descent and line height of the font at a pixel size.
  LineMetrics Metrics(int pixelSize);
  // Font pixel size used for a (fractional) font size.
  static int PixelSize(float fontSize);

  // The atlas the glyphs are rasterised into (the renderer uploads its pages).
  GlyphAtlas& atlas() { return atlas_; }
  const GlyphAtlas& atlas() const { return atlas_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Log& log_;
  GlyphAtlas atlas_;
  std::string fontFile_, fontFamily_;
  // Scratch reused by Layout so a warm layout allocates nothing.
  std::vector<char32_t> cps_;
  std::vector<float> advances_;
  std::vector<std::uint32_t> lineStarts_, lineEnds_;
};

// Lays out `text` with the text service; the free form of TextService::Layout.
TextLayout LayoutText(TextService& service, std::string_view text, float fontSize, float maxWidth, bool wrap,
                      float lineSpacing, TextAlignment alignment);

}  // namespace ky
