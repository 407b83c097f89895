/*
 * Packs coverage bitmaps into square pages, left to right on shelves stacked down the last page.
 * Add reserves the spot at the pen, copies the rows in, grows the page's dirty rectangle and moves
 * the pen on. The ClearDirty overloads reset that record, and the next Add starts it afresh. Add
 * only writes to the last page, so gaps left on earlier ones stay unused.
 */
#include "platform/text/glyph_atlas.h"

#include <algorithm>
#include <cstring>

namespace ky {

namespace {
constexpr int kPadding = 1;  // keeps linear filtering from bleeding neighbours in

void Union(AtlasRect& a, const AtlasRect& b) {
  // A default rectangle sits at 0,0, so merging it would stretch the result to the page corner.
  if (a.empty()) {
    a = b;
    return;
  }
  int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  a = {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

void GlyphAtlas::NewPage() {
  AtlasPage p;
  p.width = pageSize_;
  p.height = pageSize_;
  p.pixels.assign(static_cast<std::size_t>(pageSize_) * static_cast<std::size_t>(pageSize_), 0);
  pages_.push_back(std::move(p));
  penX_ = kPadding;
  penY_ = kPadding;
  shelfHeight_ = 0;
}

GlyphAtlas::Placement GlyphAtlas::Add(const std::uint8_t* bitmap, int w, int h, int pitch) {
  Placement out;
  if (w <= 0 || h <= 0) return out;
  if (pages_.empty()) NewPage();
  // A glyph larger than a page is clipped to it; no font size the game uses comes close.
  w = std::min(w, pageSize_ - 2 * kPadding);
  h = std::min(h, pageSize_ - 2 * kPadding);
  // The padding on the right must fit too: on a 1024-pixel page a 30-wide glyph fits at pen x 993
  // (993 + 30 + 1 = 1024), but at 994 it opens a new shelf below the tallest glyph of this one.
  if (penX_ + w + kPadding > pageSize_) {
    penX_ = kPadding;
    penY_ += shelfHeight_ + kPadding;
    shelfHeight_ = 0;
  }
  if (penY_ + h + kPadding > pageSize_) NewPage();
  // Taken only after NewPage may have run, as push_back can move the pages.
  AtlasPage& page = pages_.back();
  for (int row = 0; row < h; ++row)
    std::memcpy(&page.pixels[static_cast<std::size_t>(penY_ + row) * static_cast<std::size_t>(pageSize_) +
                             static_cast<std::size_t>(penX_)],
                bitmap + static_cast<std::ptrdiff_t>(row) * pitch, static_cast<std::size_t>(w));
  out.page = static_cast<int>(pages_.size()) - 1;
  out.rect = {penX_, penY_, w, h};
  float inv = 1.0f / static_cast<float>(pageSize_);
  out.uvMin = {static_cast<float>(penX_) * inv, static_cast<float>(penY_) * inv};
  out.uvMax = {static_cast<float>(penX_ + w) * inv, static_cast<float>(penY_ + h) * inv};
  page.dirty = true;
  Union(page.dirtyRect, out.rect);
  penX_ += w + kPadding;
  shelfHeight_ = std::max(shelfHeight_, h);
  return out;
}

void GlyphAtlas::ClearDirty() {
  for (std::size_t i = 0; i < pages_.size(); ++i) ClearDirty(static_cast<int>(i));
}

void GlyphAtlas::ClearDirty(int page) {
  // An index outside the pages is ignored.
  if (page < 0 || page >= static_cast<int>(pages_.size())) return;
  pages_[static_cast<std::size_t>(page)].dirty = false;
  pages_[static_cast<std::size_t>(page)].dirtyRect = {};
}

}  // namespace ky
