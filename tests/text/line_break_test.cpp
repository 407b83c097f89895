#include <gtest/gtest.h>

#include "platform/text/line_break.h"
#include "platform/text/utf8.h"

namespace ky {
namespace {

TEST(LineBreak, BreakRulesBetweenPairs) {
  struct Case {
    char32_t before, after;
    bool canBreak;
  } cases[] = {
      {U'漢', U'字', true},    // anywhere between ideographs
      {U'か', U'な', true},    // and kana
      {U'字', U'。', false},   // a full stop never starts a line
      {U'字', U'、', false},   // nor a comma
      {U'字', U'」', false},   // nor a closing bracket
      {U'ス', U'ー', false},   // nor the prolonged sound mark
      {U'字', U'…', false},    // nor an ellipsis
      {U'字', U'っ', false},   // nor a small kana
      {U'字', U'！', false},
      {U'「', U'字', false},   // an opening bracket never ends a line
      {U'。', U'字', true},
      {U'a', U'b', false},     // inside a Latin word
      {U' ', U'b', true},      // after a space
      {U'a', U' ', false},     // spaces hang at the end of the line
      {U'a', U'漢', true},     // between Latin and CJK
      {U'a', U'.', false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CanBreakBetween(c.before, c.after), c.canBreak)
        << "U+" << std::hex << static_cast<unsigned>(c.before) << " / U+" << static_cast<unsigned>(c.after);
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
  std::vector<char32_t> cps;
  DecodeUtf8("a鍵\xff", cps);
  ASSERT_EQ(cps.size(), 3u);
  EXPECT_EQ(cps[0], U'a');
  EXPECT_EQ(cps[1], U'鍵');
  EXPECT_EQ(cps[2], 0xFFFDu);
  std::string back;
  AppendUtf8(U'鍵', back);
  EXPECT_EQ(back, "鍵");
}

}  // namespace
}  // namespace ky
