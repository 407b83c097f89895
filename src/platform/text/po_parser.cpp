#include "platform/text/po_parser.h"

#include <fstream>
#include <sstream>

namespace ky {

namespace {

struct Parser {
  std::string_view file;
  int line = 0;

  Error Fail(const std::string& what) const {
    return Error{std::string(file) + ":" + std::to_string(line) + ": " + what};
  }

  static std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
  }

  // Reads one quoted string (the whole of `s`) into `out`; an error message or "".
  std::string ReadQuoted(std::string_view s, std::string& out) const {
    if (s.size() < 2 || s.front() != '"') return "expected a string in double quotes";
    std::size_t i = 1;
    for (; i < s.size(); ++i) {
      char c = s[i];
      if (c == '"') break;
      if (c != '\\') {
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
};

enum class Part { None, Ctxt, Id, IdPlural, Str, StrOther };

}  // namespace

Result<StringTable> ParsePo(std::string_view text, std::string_view fileName) {
  Parser p{fileName};
  StringTable table;
  std::string ctxt, id, str;
  bool haveId = false, haveStr = false;
  int entryLine = 0;
  Part part = Part::None;

  auto finish = [&]() -> std::string {
    if (!haveId && !haveStr) return {};
    if (!haveId) return "msgstr without a msgid";
    if (!haveStr) return "msgid without a msgstr";
    if (!id.empty() && !str.empty()) {
      if (table.entries.count(id)) return "the key \"" + id + "\" appears twice";
      table.entries.emplace(id, str);
    }
    ctxt.clear();
    id.clear();
    str.clear();
    haveId = haveStr = false;
    part = Part::None;
    return {};
  };

  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t nl = text.find('\n', pos);
    std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++p.line;
    std::string_view s = Parser::Trim(raw);
    if (p.line == 1 && s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);  // byte order mark
    if (s.empty() || s.front() == '#') continue;

    if (s.front() == '"') {
      std::string* target = part == Part::Ctxt ? &ctxt : part == Part::Id ? &id : part == Part::Str ? &str : nullptr;
      std::string ignored;
      if (part == Part::None) return p.Fail("a string continues no keyword");
      std::string err = p.ReadQuoted(s, target ? *target : ignored);
      if (!err.empty()) return p.Fail(err);
      continue;
    }

    std::size_t sp = s.find_first_of(" \t");
    std::string_view keyword = s.substr(0, sp);
    std::string_view rest = sp == std::string_view::npos ? std::string_view{} : Parser::Trim(s.substr(sp));
    std::string* target = nullptr;
    std::string ignored;
    if (keyword == "msgctxt") {
      if (std::string err = finish(); !err.empty()) return Error{std::string(fileName) + ":" + std::to_string(entryLine) + ": " + err};
      entryLine = p.line;
      part = Part::Ctxt;
      target = &ctxt;
    } else if (keyword == "msgid") {
      if (part != Part::Ctxt) {
        if (std::string err = finish(); !err.empty())
          return Error{std::string(fileName) + ":" + std::to_string(entryLine) + ": " + err};
        entryLine = p.line;
      }
      part = Part::Id;
      haveId = true;
      target = &id;
    } else if (keyword == "msgid_plural") {
      if (part != Part::Id) return p.Fail("msgid_plural must follow a msgid");
      part = Part::IdPlural;
      target = &ignored;
    } else if (keyword == "msgstr" || keyword == "msgstr[0]") {
      if (!haveId) return p.Fail("msgstr without a msgid");
      if (haveStr) return p.Fail("a second msgstr for the same msgid");
      part = Part::Str;
      haveStr = true;
      target = &str;
    } else if (keyword.substr(0, 7) == "msgstr[") {
      if (!haveStr) return p.Fail("msgstr[n] before msgstr[0]");
      part = Part::StrOther;
      target = &ignored;
    } else {
      return p.Fail("unknown keyword '" + std::string(keyword) + "' (expected msgid, msgstr or msgctxt)");
    }
    std::string err = p.ReadQuoted(rest, *target);
    if (!err.empty()) return p.Fail(err);
  }
  if (std::string err = finish(); !err.empty())
    return Error{std::string(fileName) + ":" + std::to_string(entryLine) + ": " + err};
  return table;
}

Result<StringTable> LoadPoFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error{path + ": the string table cannot be read"};
  std::ostringstream ss;
  ss << in.rdbuf();
  return ParsePo(ss.str(), path);
}

}  // namespace ky
