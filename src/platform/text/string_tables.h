// The localized string tables: every text the game shows is written as its
// Japanese source text, which is the key of each language's table
// (content/text/ja.po and en.po, plus any further files under content/text/ja/
// and content/text/en/). The service holds both tables, the
// selected language, and answers lookups in it.
#pragma once
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/log.h"
#include "platform/core/result.h"
#include "platform/text/po_parser.h"

namespace ky {

enum class Language { Japanese, English };

// "ja" / "en".
const char* LanguageCode(Language l);
// "Japanese (ja)" / "English (en)": the names the game compares against.
const char* LanguageName(Language l);
// Reads a language value: anything starting with "ja" is Japanese, with "en"
// English (so "ja_JP.UTF-8" and "en" both work); false for anything else.
bool ParseLanguage(std::string_view value, Language& out);

// How the language is chosen, first match wins: an explicit choice (the
// --lang option), then the saved setting the app passes, then the system
// locale (LC_ALL, then LC_MESSAGES, then LANG: Japanese for ja*, English
// for anything else or nothing). An explicit or saved value that is neither
// language is skipped with a note in *warning.
struct LocaleChoice {
  std::string explicitLang;
  std::string savedLang;
};
using EnvLookup = std::function<const char*(const char*)>;
Language SelectLanguage(const LocaleChoice& choice, const EnvLookup& env, std::string* warning = nullptr);
// The same with the process environment.
Language SelectLanguage(const LocaleChoice& choice, std::string* warning = nullptr);

class StringTables {
 public:
  explicit StringTables(Log& log) : log_(log) {}

  // Loads ja.po and en.po from `dir` (content/text), then every <lang>/*.po
  // beside them, in name order. A faulty entry, or a key an earlier file
  // gave another text, is skipped and reported on the log with its file and
  // line (and the place of the first text); everything else is kept.
  // Fails (after loading what it could) only when a file cannot be read.
  Status LoadDirectory(const std::string& dir);
  // Puts a table for a language in place (tests, generated tables).
  void SetTable(Language l, StringTable table);

  // Selects the language lookups answer in.
  void Select(Language l) { language_ = l; }
  // The selected language.
  Language language() const { return language_; }
  // "ja" / "en".
  const char* localeCode() const { return LanguageCode(language_); }
  // "Japanese (ja)" / "English (en)".
  const char* localeName() const { return LanguageName(language_); }

  // The selected language's text for `key`. A key the table lacks gives the
  // key itself and is reported once on the log.
  std::string Get(std::string_view key);
  // True when the selected language's table has `key`.
  bool Has(std::string_view key) const;
  // One language's table.
  const StringTable& Table(Language l) const { return l == Language::Japanese ? ja_ : en_; }

 private:
  Log& log_;
  Language language_ = Language::Japanese;
  StringTable ja_, en_;
  std::set<std::string, std::less<>> reported_;
};

}  // namespace ky
