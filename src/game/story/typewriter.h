// What the two typewriter boxes share: the pause markers, the marked-up
// text and the character positions the typing counts in.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace ky {
class Engine;
class GameObject;
class Text;
class ZarnLocalizationScript;
}  // namespace ky

namespace ky::typewriter {

// One silent, invisible typing step.
inline constexpr char32_t kPauseMarker = U'@';
// Raises the speaker box's scene event where it stands.
inline constexpr char32_t kEventMarker = U'\u00A5';  // "¥"
inline constexpr std::string_view kEnglishLocale = "English (en)";

// Pauses after each "。", two before each line break, one after each ".",
// in that order (so an ellipsis written as dots pauses after every dot).
std::string Interval(std::string_view s);

// Every occurrence of `from` in `s` replaced by `to`.
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to);
// `s` without any of the code points in `drop`.
std::string Strip(std::string_view s, std::u32string_view drop);

// The same three, writing into buffers the caller keeps, so that a box
// that shows one line after another allocates nothing once its buffers
// have grown to its longest line. `out` must not alias the input.
void ReplaceAllInto(std::string_view s, std::string_view from, std::string_view to, std::string& out);
void IntervalInto(std::string_view s, std::string& out, std::string& scratch);
void StripInto(std::string_view s, char32_t drop, std::string& out);
void DecodeInto(std::string_view s, std::u32string& out);

// The code points of a UTF-8 text, which the typing steps count.
std::u32string Decode(std::string_view s);
std::string Encode(std::u32string_view s);
// The first code point of each entry of a list of one-character strings.
std::u32string FirstCodePoints(const std::vector<std::string>& list);

// Whether the box types in English: the locale its localization script
// chose, else the string tables' own.
bool IsEnglish(const ZarnLocalizationScript* localizationScript, const Engine& engine);

// Sizes the box to `finished` (the whole line, drawn invisibly while its
// TextSizeFitter runs once), then empties `text` for typing in `typeColor`.
void FitToText(GameObject& box, Text& text, std::string_view finished, Color typeColor);

// The blip rule: a silent character, a negative clip number, or an odd
// position in English makes no sound.
bool Blips(char32_t c, std::u32string_view silent, int soundNumber, bool en, int position);

}  // namespace ky::typewriter
