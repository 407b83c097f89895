/*
 * Prepares a line for a typewriter-style box: marks it up with pauses, strips unwanted characters,
 * splits it into code points and sizes the box to the whole line before typing starts. Markup and
 * stripping by the Into functions work on UTF-8 bytes in buffers the caller owns, while typing
 * positions and silent characters are matched by code point, so a marked-up line is decoded before
 * it is counted. Nothing here keeps state between calls.
 */
#include "game/story/typewriter.h"

#include <algorithm>

#include "game/story/zarn_localization_script.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/text/string_tables.h"
#include "platform/text/utf8.h"
#include "platform/ui/ui_text.h"

namespace ky::typewriter {

void ReplaceAllInto(std::string_view s, std::string_view from, std::string_view to, std::string& out) {
  out.clear();
  std::size_t pos = 0;
  while (true) {
    // An empty `from` counts as not found; find would match it at the same place forever and the
    // loop would not end.
    std::size_t hit = from.empty() ? std::string_view::npos : s.find(from, pos);
    if (hit == std::string_view::npos) break;
    out.append(s.substr(pos, hit - pos));
    out.append(to);
    pos = hit + from.size();
  }
  out.append(s.substr(pos));
}

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(s.size());
  ReplaceAllInto(s, from, to, out);
  return out;
}

void IntervalInto(std::string_view s, std::string& out, std::string& scratch) {
  // The passes alternate between two buffers because input and output must not alias; three passes
  // end in `out`. For example "a。\n" becomes "a。@\n", then "a。@@@\n".
  ReplaceAllInto(s, "。", "。@", out);
  ReplaceAllInto(out, "\n", "@@\n", scratch);
  ReplaceAllInto(scratch, ".", ".@", out);
}

void StripInto(std::string_view s, char32_t drop, std::string& out) {
  out.clear();
  std::string encoded;  // the dropped code point's bytes: short enough to need no heap
  AppendUtf8(drop, encoded);
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    // A sequence cut off at the end is clipped to the bytes left and copied like the rest.
    len = std::min(len, s.size() - i);
    if (s.compare(i, len, encoded) != 0) out.append(s.substr(i, len));
    i += len;
  }
}

void DecodeInto(std::string_view s, std::u32string& out) {
  out.clear();
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = p[i];
    // Length 0 marks a stray continuation byte, which cannot start a character.
    std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    char32_t cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
    bool ok = len > 0 && i + len <= s.size();
    for (std::size_t k = 1; ok && k < len; ++k) {
      ok = (p[i + k] & 0xC0) == 0x80;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    out.push_back(ok ? cp : U'\uFFFD');
    // A malformed sequence gives one U+FFFD and advances a single byte, so decoding picks up again
    // at the next valid start: E3 81 41 gives two U+FFFD and then "A".
    i += ok ? len : 1;
  }
}

std::string Interval(std::string_view s) {
  std::string r = ReplaceAll(s, "。", "。@");
  r = ReplaceAll(r, "\n", "@@\n");
  return ReplaceAll(r, ".", ".@");
}

std::u32string Decode(std::string_view s) {
  std::vector<char32_t> cps;
  DecodeUtf8(s, cps);
  return std::u32string(cps.begin(), cps.end());
}

std::string Encode(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) AppendUtf8(c, out);
  return out;
}

std::string Strip(std::string_view s, std::u32string_view drop) {
  std::u32string cps = Decode(s);
  std::erase_if(cps, [drop](char32_t c) { return drop.find(c) != std::u32string_view::npos; });
  return Encode(cps);
}

std::u32string FirstCodePoints(const std::vector<std::string>& list) {
  std::u32string out;
  for (const std::string& m : list) {
    std::u32string cps = Decode(m);
    // Empty entries are skipped, so positions in the result need not match those in the list.
    if (!cps.empty()) out.push_back(cps[0]);
  }
  return out;
}

bool IsEnglish(const ZarnLocalizationScript* localizationScript, const Engine& engine) {
  std::string locale;
  if (localizationScript)
    locale = localizationScript->myLocale;
  else if (auto* tables = engine.Service<StringTables>())
    locale = tables->localeName();
  // With neither a script nor string tables the locale stays empty, which counts as not English.
  return locale == kEnglishLocale;
}

void FitToText(GameObject& box, Text& text, std::string_view finished, Color typeColor) {
  text.color = Color{0, 0, 0, 0};
  text.text.assign(finished);
  if (auto* fitter = box.GetComponent<TextSizeFitter>()) {
    fitter->SetEnabled(true);
    fitter->SetLayoutHorizontal();
    fitter->SetLayoutVertical();
    // Off again, so the box keeps the full line's size while the typed text grows from nothing.
    fitter->SetEnabled(false);
  }
  text.text.clear();
  text.color = typeColor;
}

bool Blips(char32_t c, std::u32string_view silent, int soundNumber, bool en, int position) {
  if (silent.find(c) != std::u32string_view::npos) return false;
  if (soundNumber < 0) return false;
  if (en && position % 2 == 1) return false;
  return true;
}

}  // namespace ky::typewriter
