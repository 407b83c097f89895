#include "game/story/typewriter.h"

#include "game/story/zarn_localization_script.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/text/string_tables.h"
#include "platform/text/utf8.h"
#include "platform/ui/ui_text.h"

namespace ky::typewriter {

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(s.size());
  std::size_t pos = 0;
  while (true) {
    std::size_t hit = from.empty() ? std::string_view::npos : s.find(from, pos);
    if (hit == std::string_view::npos) break;
    out.append(s.substr(pos, hit - pos));
    out.append(to);
    pos = hit + from.size();
  }
  out.append(s.substr(pos));
  return out;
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
  return locale == kEnglishLocale;
}

void FitToText(GameObject& box, Text& text, std::string finished, Color typeColor) {
  text.color = Color{0, 0, 0, 0};
  text.text = std::move(finished);
  if (auto* fitter = box.GetComponent<TextSizeFitter>()) {
    fitter->SetEnabled(true);
    fitter->SetLayoutHorizontal();
    fitter->SetLayoutVertical();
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
