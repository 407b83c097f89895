// The result of laying out a text: positioned glyph quads and the size of
// the block. Coordinates are in the text's own units (font pixels, which UI
// texts take as canvas units), x right and y up, with the origin at the
// top-left corner of the block: the first line's top is y = 0 and lines go
// down to y = -height.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace ky {

// Where a text sits in its box: three rows by three columns.
enum class TextAlignment : std::uint8_t {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};
// 0 left, 1 centre, 2 right.
inline int HorizontalPart(TextAlignment a) { return static_cast<int>(a) % 3; }
// 0 upper, 1 middle, 2 lower.
inline int VerticalPart(TextAlignment a) { return static_cast<int>(a) / 3; }
// "UpperLeft" ... "LowerRight".
const char* TextAlignmentName(TextAlignment a);
// Parses a name as above; false when it is none of them.
bool ParseTextAlignment(std::string_view name, TextAlignment& out);

struct GlyphQuad {
  Vec2 min, max;      // bottom-left and top-right corners of the bitmap
  Vec2 uvMin, uvMax;  // in the atlas page (v down from the page's top row)
  int page = 0;
  int line = 0;
  std::uint32_t sourceIndex = 0;  // index of the code point in the source text
};

struct TextLayout {
  std::vector<GlyphQuad> glyphs;  // visible glyphs only (spaces and breaks have none)
  int lineCount = 0;
  float width = 0;       // the widest line's advance, trailing spaces excluded
  float height = 0;      // from the first line's top to the last line's bottom
  float lineHeight = 0;  // distance between two baselines (line spacing included)
  float ascent = 0;      // from a line's top to its baseline
};

struct TextStyle {
  float fontSize = 14;
  // Width the lines are broken at (when wrap) and aligned in; 0 or less
  // breaks nothing and aligns in the widest line's width.
  float maxWidth = 0;
  bool wrap = true;
  float lineSpacing = 1;
  TextAlignment alignment = TextAlignment::UpperLeft;
};

}  // namespace ky
