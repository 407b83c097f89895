#include "platform/text/string_tables.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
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
  std::string missing;
  // Each part of the game keeps its texts in a file of its own under
  // <lang>/, read in name order after the main table. The two languages
  // have the same parts, so a part one language has and the other lacks is
  // a missing file: it is named now, once, rather than as one warning per
  // key the first time each is shown.
  std::map<Language, std::set<std::string>> partNames;
  for (Language l : {Language::Japanese, Language::English}) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir + "/" + LanguageCode(l), ec), end; !ec && it != end;
         it.increment(ec))
      if (it->path().extension() == ".po") partNames[l].insert(it->path().filename().string());
  }
  for (Language l : {Language::Japanese, Language::English}) {
    const std::string code = LanguageCode(l);
    const Language other = l == Language::Japanese ? Language::English : Language::Japanese;
    // A key has one text; a faulty entry, in any file, is skipped alone and
    // named with its file and line, so one bad line never costs the other
    // texts.
    std::vector<std::string> files{dir + "/" + code + ".po"};
    for (const std::string& name : partNames[l]) files.push_back(dir + "/" + code + "/" + name);
    for (const std::string& name : partNames[other])
      if (!partNames[l].count(name))
        log_.Warn(dir + "/" + code + "/" + name + ": is missing (" + LanguageCode(other) +
                  " has this part); its texts are shown as their keys");

    StringTable table;
    std::map<std::string, std::string, std::less<>> origin;  // key -> "file:line"
    for (const std::string& file : files) {
      auto text = ReadPoText(file);
      if (!text) {
        if (missing.empty()) missing = text.error();
        log_.Warn(text.error() + "; its texts are shown as their keys");
        continue;
      }
      std::vector<std::string> problems;
      for (PoEntry& e : ParsePoEntries(*text, file, problems)) {
        const std::string here = file + ":" + std::to_string(e.line);
        // Common words ("戻る") appear in several parts with one text; only
        // two different texts for one key are a fault.
        if (auto seen = origin.find(e.key); seen != origin.end()) {
          if (*table.Find(e.key) != e.text)
            problems.push_back(here + ": \"" + e.key + "\" is already in " + seen->second + " with another text");
          continue;
        }
        origin.emplace(e.key, here);
        table.entries.emplace(std::move(e.key), std::move(e.text));
      }
      for (const std::string& p : problems) log_.Warn("string table " + p + "; the entry is skipped");
    }
    SetTable(l, std::move(table));
  }
  if (!missing.empty()) return Error{missing};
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
