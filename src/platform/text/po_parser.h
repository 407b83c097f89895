// A small reader for gettext PO files, the format of the string tables
// (content/text/<lang>.po). Each entry maps msgid (the Japanese source text,
// which is the key) to msgstr (the text in the file's language). Supported:
// comments (# ...), msgctxt (read and ignored), msgid_plural / msgstr[n]
// (the first form is kept), strings continued over several lines, and the
// escapes \n \t \r \" \\. The header entry (empty msgid) is skipped, and so
// is an entry with an empty msgstr (gettext's "not translated yet"). Keys
// must be unique: contexts are not used, so the same msgid twice is an
// error even under different msgctxt.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"

namespace ky {

struct StringTable {
  std::string language;  // "ja", "en", ...
  std::map<std::string, std::string, std::less<>> entries;

  // The entry for `key`, or nullptr.
  const std::string* Find(std::string_view key) const {
    auto it = entries.find(key);
    return it == entries.end() ? nullptr : &it->second;
  }
};

// One entry read from a PO file, with the line its msgid (or msgctxt) is on.
struct PoEntry {
  std::string key, text;
  int line = 0;
};

// Parses PO text, keeping every good entry: an entry with a fault (an
// unknown escape, a missing quote, a key seen before in the file...) is
// skipped alone, and the fault is added to `problems` as
// "<fileName>:<line>: <what was wrong>".
std::vector<PoEntry> ParsePoEntries(std::string_view text, std::string_view fileName,
                                    std::vector<std::string>& problems);
// Parses PO text strictly: the first fault fails the whole table.
Result<StringTable> ParsePo(std::string_view text, std::string_view fileName);
// Reads a PO file's text (at most 16 MB).
Result<std::string> ReadPoText(const std::string& path);
// Reads and parses a PO file strictly.
Result<StringTable> LoadPoFile(const std::string& path);

}  // namespace ky
