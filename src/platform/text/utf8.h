// UTF-8 decoding and encoding for the text layout and the string tables.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ky {

// Appends the code points of `text` to `out`; malformed bytes become U+FFFD.
void DecodeUtf8(std::string_view text, std::vector<char32_t>& out);
// Appends the UTF-8 form of `cp` to `out`.
void AppendUtf8(char32_t cp, std::string& out);
// True when `text` is well-formed UTF-8: no stray or missing continuation
// bytes, no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsValidUtf8(std::string_view text);
// Number of code points in `text`.
std::size_t Utf8Length(std::string_view text);

}  // namespace ky
