// The glyph atlas: single-channel (coverage) bitmaps, one or more pages of a
// fixed size, filled on demand as text is laid out. The renderer uploads the
// pages: each page says whether it changed since the last upload and which
// rectangle changed; each glyph knows its page and its UV rectangle.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace ky {

struct AtlasRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
};

struct AtlasPage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // row 0 is the top row; 0 = empty, 255 = full coverage
  bool dirty = false;                // changed since the renderer last cleared it
  AtlasRect dirtyRect;               // the changed region (union of the new glyphs)
};

class GlyphAtlas {
 public:
  explicit GlyphAtlas(int pageSize = 1024) : pageSize_(pageSize) {}

  // Copies a `w` x `h` coverage bitmap (rows of `pitch` bytes, top row first)
  // into the atlas; returns where it went. A 0-size bitmap takes no space.
  struct Placement {
    int page = 0;
    AtlasRect rect;
    Vec2 uvMin{0, 0}, uvMax{0, 0};  // u right, v down from the page's top row
  };
  Placement Add(const std::uint8_t* bitmap, int w, int h, int pitch);

  // The pages filled so far (a new one starts when the last is full).
  const std::vector<AtlasPage>& pages() const { return pages_; }
  // Width and height of every page in pixels.
  int pageSize() const { return pageSize_; }
  // Marks every page as uploaded.
  void ClearDirty();
  // Marks one page as uploaded.
  void ClearDirty(int page);

 private:
  void NewPage();
  int pageSize_;
  std::vector<AtlasPage> pages_;
  // Shelf packing on the last page.
  int penX_ = 0, penY_ = 0, shelfHeight_ = 0;
};

}  // namespace ky
