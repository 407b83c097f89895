#include "platform/text/string_tables.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace ky {

const char* LanguageCode(Language l) { return l == Language::Japanese ? "ja" : "en"; }
const char* LanguageName(Language l) { return l == Language::Japanese ? "Japanese (ja)" : "English (en)"; }

bool ParseLanguage(std::string_view v, Language& out) {
  if (v.substr(0, 2) == "ja") {
    out = Language::Japanese;
    return true;
  }
  if (v.substr(0, 2) == "en") {
    out = Language::English;
    return true;
  }
  return false;
}

Language SelectLanguage(const LocaleChoice& choice, const EnvLookup& env, std::string* warning) {
  Language l = Language::English;
  for (const std::string* v : {&choice.explicitLang, &choice.savedLang}) {
    if (v->empty()) continue;
    if (ParseLanguage(*v, l)) return l;
    if (warning) *warning += "language '" + *v + "' is neither ja nor en; ignored. ";
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = env ? env(name) : nullptr;
    if (value && *value) {
      std::string_view s(value);
      return s.substr(0, 2) == "ja" ? Language::Japanese : Language::English;
    }
  }
  return Language::English;
}

Language SelectLanguage(const LocaleChoice& choice, std::string* warning) {
  return SelectLanguage(choice, [](const char* n) -> const char* { return std::getenv(n); }, warning);
}

Status StringTables::LoadDirectory(const std::string& dir) {
  for (Language l : {Language::Japanese, Language::English}) {
    const std::string code = LanguageCode(l);
    const std::string main = dir + "/" + code + ".po";
    auto t = LoadPoFile(main);
    if (!t) return Error{t.error()};
    StringTable table = std::move(t.value());
    // Each part of the game keeps its texts in a file of its own under
    // <lang>/, read in name order after the main table.
    std::map<std::string, std::string, std::less<>> origin;
    for (const auto& [key, value] : table.entries) origin.emplace(key, main);
    std::vector<std::filesystem::path> parts;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir + "/" + code, ec), end; !ec && it != end; it.increment(ec))
      if (it->path().extension() == ".po") parts.push_back(it->path());
    std::sort(parts.begin(), parts.end());
    for (const auto& part : parts) {
      auto more = LoadPoFile(part.string());
      if (!more) return Error{more.error()};
      for (auto& [key, value] : more.value().entries) {
        // Common words ("戻る") appear in several parts; only two different
        // texts for one key are a fault.
        if (auto seen = origin.find(key); seen != origin.end()) {
          if (*table.Find(key) == value) continue;
          return Error{part.string() + ": \"" + key + "\" is already in " + seen->second + " with another text"};
        }
        origin.emplace(key, part.string());
        table.entries.emplace(key, std::move(value));
      }
    }
    SetTable(l, std::move(table));
  }
  return {};
}

void StringTables::SetTable(Language l, StringTable table) {
  table.language = LanguageCode(l);
  (l == Language::Japanese ? ja_ : en_) = std::move(table);
}

std::string StringTables::Get(std::string_view key) {
  if (const std::string* v = Table(language_).Find(key)) return *v;
  if (reported_.find(key) == reported_.end()) {
    reported_.emplace(key);
    log_.Warn("string table " + std::string(localeCode()) + " has no entry for \"" + std::string(key) +
              "\"; the key is shown instead");
  }
  return std::string(key);
}

bool StringTables::Has(std::string_view key) const { return Table(language_).Find(key) != nullptr; }

}  // namespace ky
