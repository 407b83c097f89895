/*
 * Decides where a line of mixed Japanese and Latin text may wrap, one pair of neighbouring
 * characters at a time. CanBreakBetween combines two sorted tables of forbidden characters with a
 * range test for CJK. Nothing here keeps state, so each answer depends on the two characters
 * alone.
 */
#include "platform/text/line_break.h"

#include <algorithm>
#include <iterator>

namespace ky {

namespace {

// Sorted so lookups can bisect.
constexpr char32_t kNoStart[] = {
    U'!', U'%', U')', U',', U'.', U':', U';', U'?', U']', U'}', U'\u00BB', U'\u2019', U'\u201D', U'\u2025',
    U'\u2026', U'\u3001', U'\u3002', U'\u3005', U'\u3009', U'\u300B', U'\u300D', U'\u300F', U'\u3011', U'\u3015',
    U'\u3017', U'\u3019', U'\u301C', U'\u301F', U'\u3041', U'\u3043', U'\u3045', U'\u3047', U'\u3049', U'\u3063',
    U'\u3083', U'\u3085', U'\u3087', U'\u308E', U'\u3095', U'\u3096', U'\u309B', U'\u309C', U'\u309D', U'\u309E',
    U'\u30A1', U'\u30A3', U'\u30A5', U'\u30A7', U'\u30A9', U'\u30C3', U'\u30E3', U'\u30E5', U'\u30E7', U'\u30EE',
    U'\u30F5', U'\u30F6', U'\u30FB', U'\u30FC', U'\u30FD', U'\u30FE', U'\uFF01', U'\uFF05', U'\uFF09', U'\uFF0C',
    U'\uFF0E', U'\uFF1A', U'\uFF1B', U'\uFF1F', U'\uFF3D', U'\uFF5D', U'\uFF5E', U'\uFF60', U'\uFF61', U'\uFF63',
    U'\uFF64', U'\uFF65', U'\uFF70'};

// Must stay in ascending code point order too, or the binary search in In can miss entries.
constexpr char32_t kNoEnd[] = {U'(', U'[', U'{', U'\u00AB', U'\u2018', U'\u201C', U'\u3008', U'\u300A',
                               U'\u300C', U'\u300E', U'\u3010', U'\u3014', U'\u3016', U'\u3018', U'\u301D',
                               U'\uFF08', U'\uFF3B', U'\uFF5B', U'\uFF5F', U'\uFF62'};

template <std::size_t N>
bool In(const char32_t (&table)[N], char32_t c) {
  return std::binary_search(std::begin(table), std::end(table), c);
}

}  // namespace

bool IsLineStartForbidden(char32_t c) {
  return In(kNoStart, c) || (c >= 0x31F0 && c <= 0x31FF);  // small katakana extensions
}

bool IsLineEndForbidden(char32_t c) { return In(kNoEnd, c); }

bool IsCjk(char32_t c) {
  // The two dot leaders U+2025 and U+2026 lie outside these ranges, so they are tested singly.
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF) || c == 0x2025 || c == 0x2026;
}

bool CanBreakBetween(char32_t before, char32_t after) {
  if (IsBreakingSpace(after)) return false;  // spaces hang at the end of the line
  // Tested before the space rule, so a closing bracket stays off the line start even after a
  // space.
  if (IsLineStartForbidden(after) || IsLineEndForbidden(before)) return false;
  if (IsBreakingSpace(before)) return true;
  // Two Latin letters stay together, while U+3042 next to 'a' may be split in either order.
  return IsCjk(before) || IsCjk(after);
}

}  // namespace ky
