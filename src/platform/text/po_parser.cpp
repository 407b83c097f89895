/*
 * Turns the text of a gettext PO file into key and text pairs. ParsePoEntries walks the text line
 * by line as a small state machine: a keyword line says which string is being read, quoted lines
 * below it extend that string, and the start of the next entry, or the end of the text, closes the
 * one before. Faults are collected as messages while reading goes on. ParsePo turns the first of
 * them into a failure and otherwise builds the table; LoadPoFile puts the file read in front of
 * it.
 */
#include "platform/text/po_parser.h"

#include <map>

#include "platform/core/file_read.h"
#include "platform/text/utf8.h"

namespace ky {

namespace {

constexpr std::size_t kMaxPoFileBytes = 16u << 20;

// A carriage return is cut at the end only, so lines ending in \r\n read like lines ending in \n.
// The result is a view into the caller's buffer.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Reads one quoted string (the whole of `s`) into `out`; an error message or "".
std::string ReadQuoted(std::string_view s, std::string& out) {
  if (s.size() < 2 || s.front() != '"') return "expected a string in double quotes";
  std::size_t i = 1;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') break;
    if (c != '\\') {
      // Characters are appended to what `out` already holds, which lets a continuation line extend
      // the same string. After an error `out` can hold half a string; the caller's bad() clears
      // it.
      out.push_back(c);
      continue;
    }
    if (++i >= s.size()) return "the string ends inside an escape";
    switch (s[i]) {
      case 'n': out.push_back('\n'); break;
      case 't': out.push_back('\t'); break;
      case 'r': out.push_back('\r'); break;
      case '"': out.push_back('"'); break;
      case '\\': out.push_back('\\'); break;
      default: return std::string("unknown escape \\") + s[i];
    }
  }
  if (i >= s.size()) return "the string has no closing quote";
  if (!Trim(s.substr(i + 1)).empty()) return "unexpected text after the closing quote";
  return {};
}

// The string a bare quoted line continues. IdPlural and StrOther have no buffer of their own:
// their text is checked for faults and then dropped.
enum class Part { None, Ctxt, Id, IdPlural, Str, StrOther };

}  // namespace

std::vector<PoEntry> ParsePoEntries(std::string_view text, std::string_view fileName,
                                    std::vector<std::string>& problems) {
  std::vector<PoEntry> entries;
  // Maps each accepted key to the line of its entry, for the message about a repeated key.
  std::map<std::string, int, std::less<>> firstLine;
  std::string ctxt, id, str;
  bool haveId = false, haveStr = false;
  // After a fault the rest of that entry is passed over, up to the next
  // msgctxt or msgid.
  bool skipping = false;
  int line = 0, entryLine = 0;
  Part part = Part::None;

  auto at = [&](int n, const std::string& what) {
    problems.push_back(std::string(fileName) + ":" + std::to_string(n) + ": " + what);
  };
  auto reset = [&] {
    ctxt.clear();
    id.clear();
    str.clear();
    haveId = haveStr = false;
    part = Part::None;
  };
  // Reports at the current line, while finish() reports at the line the entry began on. The reset
  // also empties haveId and haveStr, so the finish() at the next keyword has nothing left to
  // complain about.
  auto bad = [&](const std::string& what) {
    at(line, what);
    reset();
    skipping = true;
  };
  // Ends the entry being read; a fault in it drops it alone.
  auto finish = [&] {
    if (haveId && haveStr) {
      // An entry with an empty msgstr does not claim its key either, so a translated entry with
      // the same msgid further down is still accepted.
      if (!id.empty() && !str.empty()) {
        // Text that is not UTF-8 would reach the glyph layout as garbage.
        if (!IsValidUtf8(id) || !IsValidUtf8(str)) {
          at(entryLine, "the entry is not valid UTF-8");
        } else if (auto seen = firstLine.find(id); seen != firstLine.end()) {
          at(entryLine, "the key \"" + id + "\" appears twice (first on line " + std::to_string(seen->second) + ")");
        } else {
          firstLine.emplace(id, entryLine);
          entries.push_back({id, str, entryLine});
        }
      }
    } else if (haveId) {
      at(entryLine, "msgid without a msgstr");
    } else if (haveStr) {
      at(entryLine, "msgstr without a msgid");
    }
    reset();
  };

  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t nl = text.find('\n', pos);
    std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    // Stepping to size + 1 is what ends the loop after a last line without a newline. Text that
    // ends in a newline gives one more, empty line, which is passed over.
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++line;
    std::string_view s = Trim(raw);
    if (line == 1 && s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);  // byte order mark
    if (s.empty() || s.front() == '#') continue;

    std::size_t sp = s.find_first_of(" \t");
    // A keyword runs up to the first blank, so msgid"x" without a space is reported as an unknown
    // keyword. A quoted line gets an empty keyword, which makes the skipping test below drop it
    // too.
    std::string_view keyword = s.front() == '"' ? std::string_view{} : s.substr(0, sp);
    if (skipping) {
      if (keyword != "msgid" && keyword != "msgctxt") continue;
      skipping = false;
    }

    if (s.front() == '"') {
      if (part == Part::None) {
        bad("a string continues no keyword");
        continue;
      }
      std::string ignored;
      std::string* target = part == Part::Ctxt ? &ctxt : part == Part::Id ? &id : part == Part::Str ? &str : &ignored;
      if (std::string err = ReadQuoted(s, *target); !err.empty()) bad(err);
      continue;
    }

    std::string_view rest = sp == std::string_view::npos ? std::string_view{} : Trim(s.substr(sp));
    std::string* target = nullptr;
    std::string ignored;
    if (keyword == "msgctxt") {
      finish();
      entryLine = line;
      part = Part::Ctxt;
      target = &ctxt;
    } else if (keyword == "msgid") {
      // A msgid right after its msgctxt belongs to the entry already open, so that entry is not
      // closed and keeps the msgctxt line as its line.
      if (part != Part::Ctxt) {
        finish();
        entryLine = line;
      }
      part = Part::Id;
      haveId = true;
      target = &id;
    } else if (keyword == "msgid_plural") {
      if (part != Part::Id) {
        bad("msgid_plural must follow a msgid");
        continue;
      }
      part = Part::IdPlural;
      target = &ignored;
    } else if (keyword == "msgstr" || keyword == "msgstr[0]") {
      if (!haveId) {
        bad("msgstr without a msgid");
        continue;
      }
      if (haveStr) {
        bad("a second msgstr for the same msgid");
        continue;
      }
      part = Part::Str;
      haveStr = true;
      target = &str;
    } else if (keyword.substr(0, 7) == "msgstr[") {
      // The other plural forms are accepted only once the first is read, so msgstr[1] directly
      // after msgid_plural is a fault.
      if (!haveStr) {
        bad("msgstr[n] before msgstr[0]");
        continue;
      }
      part = Part::StrOther;
      target = &ignored;
    } else {
      bad("unknown keyword '" + std::string(keyword) + "' (expected msgid, msgstr or msgctxt)");
      continue;
    }
    if (std::string err = ReadQuoted(rest, *target); !err.empty()) bad(err);
  }
  // While skipping, the last entry has been reported already and its buffers are empty.
  if (!skipping) finish();
  return entries;
}

Result<StringTable> ParsePo(std::string_view text, std::string_view fileName) {
  std::vector<std::string> problems;
  std::vector<PoEntry> entries = ParsePoEntries(text, fileName, problems);
  if (!problems.empty()) return Error{problems.front()};
  StringTable table;
  // No emplace can meet an existing key here, since ParsePoEntries drops repeats. The table's
  // language stays empty until StringTables::SetTable fills it in.
  for (PoEntry& e : entries) table.entries.emplace(std::move(e.key), std::move(e.text));
  return table;
}

Result<std::string> ReadPoText(const std::string& path) { return ReadRegularFile(path, kMaxPoFileBytes); }

Result<StringTable> LoadPoFile(const std::string& path) {
  auto text = ReadPoText(path);
  if (!text) return Error{text.error()};
  return ParsePo(*text, path);
}

}  // namespace ky
