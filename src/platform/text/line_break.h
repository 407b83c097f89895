// Where a line of text may break. Japanese text breaks between any two
// characters, except that closing punctuation, small kana and the prolonged
// sound mark never start a line and opening brackets never end one
// (kinsoku); Latin words break only at spaces.
#pragma once

namespace ky {

// True for characters that must not start a line (、。」』）！？ー… and kin).
bool IsLineStartForbidden(char32_t c);
// True for characters that must not end a line (「『（ and kin).
bool IsLineEndForbidden(char32_t c);
// True for CJK ideographs, kana, fullwidth forms and CJK punctuation.
bool IsCjk(char32_t c);
// True for the breaking spaces Latin text wraps at.
inline bool IsBreakingSpace(char32_t c) { return c == U' ' || c == U'\t'; }
// True when a line may break between `before` and `after`.
bool CanBreakBetween(char32_t before, char32_t after);

}  // namespace ky
