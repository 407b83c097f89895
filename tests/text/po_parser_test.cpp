/*
 * Feeds short PO texts to ParsePo and checks the entries it keeps or, for malformed text, the
 * place and reason given in the error. LoadPoFile is tried with a path that does not exist.
 */
#include <gtest/gtest.h>

#include "platform/text/po_parser.h"

namespace ky {
namespace {

TEST(PoParser, ReadsEntriesContinuationsEscapesAndComments) {
  const char* po = R"(# a comment
msgid ""
msgstr "Language: en\n"

#. extracted comment
#: somewhere.cpp:12
msgctxt "door"
msgid "鍵がないと開かない。"
msgstr "It won't open "
"without a key."

msgid "行1\n行2"
msgstr "Line \"one\"\nLine \\two\\"

msgid "未訳"
msgstr ""

#~ msgid "old"
#~ msgstr "gone"
)";
  auto t = ParsePo(po, "en.po");
  ASSERT_TRUE(t) << t.error();
  EXPECT_EQ(t->entries.size(), 2u);  // header and untranslated entry are skipped
  ASSERT_TRUE(t->Find("鍵がないと開かない。"));
  EXPECT_EQ(*t->Find("鍵がないと開かない。"), "It won't open without a key.");
  ASSERT_TRUE(t->Find("行1\n行2"));
  EXPECT_EQ(*t->Find("行1\n行2"), "Line \"one\"\nLine \\two\\");
  EXPECT_EQ(t->Find("未訳"), nullptr);
  EXPECT_EQ(t->Find("old"), nullptr);
}

TEST(PoParser, ErrorsNameFileAndLine) {
  struct Case {
    const char* text;
    const char* where;  // "file:line:"
    const char* what;
  } cases[] = {
      {"msgid \"a\"\nmsgstr \"b\n", "bad.po:2:", "closing quote"},
      {"msgid \"a\"\nmsgstr \"\\q\"\n", "bad.po:2:", "unknown escape"},
      {"\n\nmsgid \"a\"\n\nmsgid \"b\"\nmsgstr \"c\"\n", "bad.po:3:", "without a msgstr"},
      {"msgstr \"x\"\n", "bad.po:1:", "without a msgid"},
      {"msgid \"a\"\nmsgstr \"b\"\nmsgid \"a\"\nmsgstr \"c\"\n", "bad.po:3:", "twice"},
      {"msgid \"a\"\nmsgtxt \"b\"\n", "bad.po:2:", "unknown keyword"},
      {"\"orphan\"\n", "bad.po:1:", "continues no keyword"},
      {"msgid a\nmsgstr \"b\"\n", "bad.po:1:", "double quotes"},
  };
  for (const auto& c : cases) {
    auto t = ParsePo(c.text, "bad.po");
    ASSERT_FALSE(t) << c.text;
    // rfind with position 0 tests only the start of the message.
    EXPECT_EQ(t.error().rfind(c.where, 0), 0u) << t.error();
    EXPECT_NE(t.error().find(c.what), std::string::npos) << t.error();
  }
}

TEST(PoParser, MissingFileNamesThePath) {
  auto t = LoadPoFile("/nonexistent/xx.po");
  ASSERT_FALSE(t);
  EXPECT_NE(t.error().find("/nonexistent/xx.po"), std::string::npos);
}

}  // namespace
}  // namespace ky
