#include "platform/text/string_tables.h"

#include <cstdlib>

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
    auto t = LoadPoFile(dir + "/" + LanguageCode(l) + ".po");
    if (!t) return Error{t.error()};
    SetTable(l, std::move(t.value()));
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
