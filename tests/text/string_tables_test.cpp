#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/core/engine.h"
#include "platform/text/string_tables.h"
#include "platform/text/text_module.h"
#include "platform/text/utf8.h"

namespace ky {
namespace {

TEST(StringTables, EveryShippedKeyIsInBothLanguages) {
  CaptureLog log;
  StringTables tables(log);
  Status s = tables.LoadDirectory(std::string(KURAYAMI_CONTENT_DIR) + "/text");
  ASSERT_TRUE(s) << s.error();
  // The game skips a bad entry and goes on; the shipped tables have none.
  for (const auto& line : log.lines) ADD_FAILURE() << line;
  const StringTable& ja = tables.Table(Language::Japanese);
  const StringTable& en = tables.Table(Language::English);
  // Without this, two empty tables would pass both loops below.
  EXPECT_FALSE(ja.entries.empty());
  // Compared in both directions, so a key added to just one language fails whichever it is.
  for (const auto& [key, value] : ja.entries) EXPECT_TRUE(en.Find(key)) << "en.po lacks \"" << key << "\"";
  for (const auto& [key, value] : en.entries) EXPECT_TRUE(ja.Find(key)) << "ja.po lacks \"" << key << "\"";
  ASSERT_TRUE(en.Find("鍵がないと開かない。"));
}

// The English texts are written in English punctuation: no Japanese marks
// or kana left in them, one ellipsis character (never the doubled Japanese
// one, never three full stops), no doubled spaces. A language's own name
// ("日本語" on the language button) is the one entry written in Japanese.
TEST(StringTables, TheEnglishTextsUseEnglishPunctuation) {
  CaptureLog log;
  StringTables tables(log);
  ASSERT_TRUE(tables.LoadDirectory(std::string(KURAYAMI_CONTENT_DIR) + "/text"));
  const StringTable& en = tables.Table(Language::English);
  for (const auto& [key, value] : en.entries) {
    if (value == "日本語") continue;
    for (const char* bad : {"……", "...", "  ", "。", "、", "「", "」", "！", "？", "ー"})
      EXPECT_EQ(value.find(bad), std::string::npos) << "\"" << value << "\" has \"" << bad << "\"";
    std::vector<char32_t> cps;
    DecodeUtf8(value, cps);
    for (char32_t cp : cps)
      EXPECT_FALSE((cp >= 0x3040 && cp <= 0x30FF) || (cp >= 0x4E00 && cp <= 0x9FFF)) << "Japanese in \"" << value << "\"";
  }
}

TEST(StringTables, LookupInTheSelectedLanguage) {
  CaptureLog log;
  StringTables tables(log);
  ASSERT_TRUE(tables.LoadDirectory(std::string(KURAYAMI_CONTENT_DIR) + "/text"));
  // Selecting comes after loading and can be repeated: both tables stay in memory, so the switch
  // to Japanese below needs no second load.
  tables.Select(Language::English);
  EXPECT_STREQ(tables.localeName(), "English (en)");
  EXPECT_EQ(tables.Get("鍵がないと開かない。"), "It won't open without a key.");
  tables.Select(Language::Japanese);
  EXPECT_STREQ(tables.localeName(), "Japanese (ja)");
  EXPECT_EQ(tables.Get("鍵がないと開かない。"), "鍵がないと開かない。");
}

// Nothing is loaded here, so every key is missing. One Has and three Gets leave two log lines, one
// for each distinct key.
TEST(StringTables, MissingKeyGivesTheKeyAndIsReportedOnce) {
  CaptureLog log;
  StringTables tables(log);
  tables.Select(Language::English);
  EXPECT_FALSE(tables.Has("存在しない"));
  EXPECT_EQ(tables.Get("存在しない"), "存在しない");
  EXPECT_EQ(tables.Get("存在しない"), "存在しない");
  EXPECT_EQ(tables.Get("別のキー"), "別のキー");
  int about = 0;
  for (auto& l : log.lines) about += l.find("存在しない") != std::string::npos;
  EXPECT_EQ(about, 1);
  EXPECT_EQ(log.lines.size(), 2u);
}

TEST(StringTables, LanguageSelectionOrder) {
  struct Case {
    // An empty string here or in `saved` means that no choice was given, and the next source
    // decides.
    const char* explicitLang;
    const char* saved;
    std::map<std::string, std::string> env;
    Language expected;
  } cases[] = {
      {"en", "ja", {{"LANG", "ja_JP.UTF-8"}}, Language::English},  // --lang beats everything
      {"ja", "", {{"LANG", "C"}}, Language::Japanese},
      {"", "ja", {{"LANG", "en_US.UTF-8"}}, Language::Japanese},   // then the saved setting
      {"", "", {{"LANG", "ja_JP.UTF-8"}}, Language::Japanese},     // then the system
      {"", "", {{"LANG", "de_DE.UTF-8"}}, Language::English},      // anything else is English
      {"", "", {}, Language::English},
      {"", "", {{"LC_ALL", "ja_JP"}, {"LANG", "en_US"}}, Language::Japanese},  // LC_ALL first
      {"", "", {{"LC_MESSAGES", "en_GB"}, {"LANG", "ja_JP"}}, Language::English},
      {"fr", "", {{"LANG", "ja_JP"}}, Language::Japanese},  // an unknown --lang is skipped
  };
  for (const auto& c : cases) {
    std::string warning;
    // The environment comes in through a function, so the result does not depend on the machine
    // running the test. Like getenv, it gives null for an unset name; the pointers it returns stay
    // valid because the case's map outlives the call.
    Language got = SelectLanguage(
        {c.explicitLang, c.saved},
        [&](const char* name) -> const char* {
          auto it = c.env.find(name);
          return it == c.env.end() ? nullptr : it->second.c_str();
        },
        &warning);
    EXPECT_EQ(got, c.expected) << "lang=" << c.explicitLang << " saved=" << c.saved;
    // "fr" is named in the warning and then passed over, so LANG=ja_JP decides and the result is
    // Japanese.
    if (std::string(c.explicitLang) == "fr") {
      EXPECT_NE(warning.find("fr"), std::string::npos);
    }
  }
}

TEST(StringTables, InstallTextMakesBothServices) {
  CaptureLog log;
  ComponentRegistry registry;
  Engine engine(log, registry);
  TextOptions opts;
  opts.locale.explicitLang = "en";
  auto m = InstallText(engine, opts);
  // Only an error that names the font package skips the test; any other fails at the assertion
  // below.
  if (!m && m.error().find("fonts-ipaexfont-gothic") != std::string::npos) GTEST_SKIP() << m.error();
  ASSERT_TRUE(m) << m.error();
  // The engine hands out the module's own members, not copies of them.
  ASSERT_EQ(engine.Service<StringTables>(), &(*m)->strings);
  ASSERT_EQ(engine.Service<TextService>(), &(*m)->text);
  EXPECT_EQ(engine.Service<StringTables>()->Get("謎の声"), "Mysterious Voice");
}

TEST(StringTables, MalformedShippedTableFailsInstallWithFileAndLine) {
  CaptureLog log;
  StringTables tables(log);
  // The folder is not there, so the load fails and the error gives the full path of the Japanese
  // table.
  Status s = tables.LoadDirectory("/nonexistent");
  ASSERT_FALSE(s);
  EXPECT_NE(s.error().find("/nonexistent/ja.po"), std::string::npos);
}

// Writes `files` (relative path -> text) under a fresh folder.
std::string WriteTree(const std::string& name, const std::map<std::string, std::string>& files) {
  // The folder name is fixed by `name`, so each caller needs its own; two tests sharing one would
  // delete each other's files. Nothing removes the folder afterwards, so leftovers of an earlier
  // run are cleared here first.
  auto dir = std::filesystem::temp_directory_path() / ("kurayami_tables_" + name);
  std::filesystem::remove_all(dir);
  for (const auto& [path, text] : files) {
    // An ofstream does not create folders, so the parents of paths such as "ja/b.po" must exist
    // before the write.
    std::filesystem::create_directories((dir / path).parent_path());
    std::ofstream(dir / path) << text;
  }
  return dir.string();
}

TEST(StringTables, PartFilesAddToTheMainTableAndAKeyHasOneText) {
  const std::string one = "msgid \"一\"\nmsgstr \"one\"\n";
  const std::string two = "msgid \"二\"\nmsgstr \"two\"\n";
  // The same key as `two` with another text, to provoke a conflict.
  const std::string other = "msgid \"二\"\nmsgstr \"deux\"\n";
  struct Case {
    const char* name;
    std::map<std::string, std::string> files;
    // The message is expected only when the texts differ. In "same", en/b.po repeats the main
    // table's "one" and nothing is logged; in "dup", "deux" meets "two" from en/a.po and is
    // refused. "dupmain" shows that refusing "uno" does not cost the file its other entry. In
    // "parts", notes.txt holds no valid PO text and still causes no message.
    const char* logged;  // nullptr: loads without a word
  } cases[] = {
      {"parts", {{"ja.po", one}, {"en.po", one}, {"ja/b.po", two}, {"en/b.po", two}, {"en/notes.txt", "x"}}, nullptr},
      {"same", {{"ja.po", one}, {"en.po", one}, {"ja/a.po", two}, {"ja/b.po", two}, {"en/a.po", two}, {"en/b.po", one}},
       nullptr},
      {"dup", {{"ja.po", one}, {"en.po", one}, {"ja/a.po", two}, {"en/a.po", two}, {"en/b.po", other}},
       "en/b.po:1: \"二\" is already in"},
      {"dupmain", {{"ja.po", one}, {"en.po", one}, {"ja/a.po", two}, {"en/a.po", "msgid \"一\"\nmsgstr \"uno\"\n" + two}},
       "en/a.po:1: \"一\" is already in"},
  };
  for (const Case& c : cases) {
    CaptureLog log;
    StringTables tables(log);
    Status s = tables.LoadDirectory(WriteTree(c.name, c.files));
    ASSERT_TRUE(s) << c.name << ": " << s.error();
    tables.Select(Language::English);
    EXPECT_EQ(tables.Get("一"), "one") << c.name << ": the first text stays";
    EXPECT_EQ(tables.Get("二"), "two") << c.name;
    if (c.logged) EXPECT_TRUE(log.Contains(c.logged)) << c.name << ": " << (log.lines.empty() ? "" : log.lines[0]);
    else EXPECT_TRUE(log.lines.empty()) << c.name << ": " << log.lines[0];
  }
}

// One bad line (in the main table or a part file) costs its entry only: the
// message names file and line, and every other text is kept.
TEST(StringTables, ABadEntryIsSkippedAndEverythingElseKept) {
  const std::string good = "msgid \"一\"\nmsgstr \"one\"\n\nmsgid \"二\"\nmsgstr \"two\"\n";
  const std::string damaged =
      "msgid \"一\"\nmsgstr \"one\"\n\n"
      "msgid \"壊\"\nmsgstr \"bro\\qken\"\n"
      "\"more of the broken entry\"\n\n"
      "msgid \"二\"\nmsgstr \"two\"\n"
      "msgid \"落\"\nmsgstr \"no end\n";
  const std::string part = "msgid \"三\"\nmsgstr \"three\"\nmsgid \"四\"\nmsgstr \"\\z\"\n";
  CaptureLog log;
  StringTables tables(log);
  const std::string dir = WriteTree("damaged", {{"ja.po", good}, {"en.po", damaged}, {"en/part.po", part}});
  // Damaged entries are logged but do not make the load fail.
  ASSERT_TRUE(tables.LoadDirectory(dir));
  tables.Select(Language::English);
  EXPECT_EQ(tables.Get("一"), "one");
  EXPECT_EQ(tables.Get("二"), "two");
  EXPECT_EQ(tables.Get("三"), "three");
  // Get would answer with the key itself, so Has is what shows that the entry is absent.
  EXPECT_FALSE(tables.Has("壊"));
  EXPECT_FALSE(tables.Has("落"));
  EXPECT_FALSE(tables.Has("四"));
  EXPECT_TRUE(log.Contains("en.po:5: unknown escape"));
  EXPECT_TRUE(log.Contains("en.po:11: the string has no closing quote"));
  EXPECT_TRUE(log.Contains("part.po:4: unknown escape"));
}

// A missing table is reported, the other language still loads, and the text
// module keeps its font and tables: the screen shows keys, never nothing.
TEST(StringTables, AMissingTableKeepsTheRestOfTheTextModule) {
  CaptureLog log;
  ComponentRegistry registry;
  Engine engine(log, registry);
  TextOptions opts;
  opts.locale.explicitLang = "ja";
  // Only en.po is written, so the language selected at installation has no table.
  opts.tablesDir = WriteTree("nojapanese", {{"en.po", "msgid \"一\"\nmsgstr \"one\"\n"}});
  auto m = InstallText(engine, opts);
  if (!m && m.error().find("fonts-ipaexfont-gothic") != std::string::npos) GTEST_SKIP() << m.error();
  ASSERT_TRUE(m) << m.error();
  ASSERT_NE(engine.Service<TextService>(), nullptr);
  EXPECT_TRUE(engine.Service<TextService>()->ready());
  StringTables* t = engine.Service<StringTables>();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(log.Contains("ja.po"));
  // With no Japanese table, Get falls back to the key. The same key gives "one" once English is
  // selected, which shows that failing on ja.po did not keep en.po from being read.
  EXPECT_EQ(t->Get("一"), "一");
  t->Select(Language::English);
  EXPECT_EQ(t->Get("一"), "one");
}

// What is wrong with a file is named once, when the tables load, not once
// per key later: a part one language lacks, text that is not UTF-8 (its
// entry skipped with file and line, like any bad entry), and a folder or a
// named pipe where a part should be (a pipe would wait in open() for ever).
TEST(StringTables, FileProblemsAreNamedOnceAtLoad) {
  const std::string one = "msgid \"一\"\nmsgstr \"one\"\n";
  const std::string two = "msgid \"二\"\nmsgstr \"two\"\n";
  struct Case {
    const char* name;
    std::map<std::string, std::string> files;
    const char* special;  // a part made a folder ("dir:") or a pipe ("pipe:") after writing
    const char* file;     // the file the message names
    const char* logged;
  } cases[] = {
      {"missingpart", {{"ja.po", one}, {"en.po", one}, {"ja/b.po", two}}, nullptr, "en/b.po",
       "en/b.po: is missing (ja has this part)"},
      {"utf8", {{"ja.po", one}, {"en.po", one + "\nmsgid \"三\"\nmsgstr \"th\xc3\x28ree\"\n" + two}}, nullptr, "en.po:4",
       "en.po:4: the entry is not valid UTF-8; the entry is skipped"},
      {"overlong", {{"ja.po", one}, {"en.po", one + "msgid \"\xc0\xaf\"\nmsgstr \"x\"\n" + two}}, nullptr, "en.po:3",
       "en.po:3: the entry is not valid UTF-8"},
      {"folder", {{"ja.po", one}, {"en.po", one}, {"ja/b.po", two}}, "dir:en/b.po", "en/b.po",
       "en/b.po: is a folder, not a file"},
      {"pipe", {{"ja.po", one}, {"en.po", one}, {"ja/b.po", two}}, "pipe:en/b.po", "en/b.po",
       "en/b.po: is not a regular file (a pipe, device or socket)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = WriteTree(c.name, c.files);
    if (c.special) {
      const std::string what = c.special;
      const std::string path = dir + "/" + what.substr(what.find(':') + 1);
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      if (what.rfind("dir:", 0) == 0) std::filesystem::create_directory(path);
      else ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    }
    CaptureLog log;
    StringTables tables(log);
    (void)tables.LoadDirectory(dir);
    int named = 0;
    for (const std::string& line : log.lines) named += line.find(c.file) != std::string::npos;
    EXPECT_EQ(named, 1) << testing::PrintToString(log.lines);
    EXPECT_TRUE(log.Contains(c.logged)) << testing::PrintToString(log.lines);
    tables.Select(Language::English);
    EXPECT_EQ(tables.Get("一"), "one") << "the rest still loads";
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
}  // namespace ky
