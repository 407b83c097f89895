#include <gtest/gtest.h>

#include <string>

#include "platform/text/font_finder.h"
#include "platform/text/line_break.h"
#include "platform/text/utf8.h"
#include "text_fixture.h"

namespace ky {
namespace {

// The code point that starts (or, with `last`, ends) each line of a layout.
std::vector<char32_t> LineStarts(std::string_view text, const TextLayout& l, bool last = false) {
  std::vector<char32_t> cps;
  DecodeUtf8(text, cps);
  std::vector<char32_t> out;
  int line = -1;
  for (const auto& g : l.glyphs)
    if (g.line != line) {
      line = g.line;
      out.push_back(cps[g.sourceIndex]);
    } else if (last) {
      out.back() = cps[g.sourceIndex];
    }
  return out;
}

TEST(TextLayout, FindsTheJapaneseFontThroughFontconfig) {
  KY_REQUIRE_FONT(svc);
  EXPECT_FALSE(svc->fontFile().empty());
  // Every kana and kanji of a line gets a bitmap.
  TextLayout l = LayoutText(*svc, "鍵がないと開かない。", 32, 0, false, 1, TextAlignment::UpperLeft);
  EXPECT_EQ(l.glyphs.size(), 10u);
  EXPECT_EQ(l.lineCount, 1);
}

TEST(TextLayout, SameTextGivesTheSameSize) {
  KY_REQUIRE_FONT(svc);
  const std::string text = "暗い廊下の先に、古い扉がある。\nThe door is locked.";
  TextStyle s;
  s.fontSize = 40;
  s.maxWidth = 300;
  Vec2 a = svc->Measure(text, s);
  Vec2 b = svc->Measure(text, s);
  EXPECT_EQ(a, b);
  EXPECT_GT(a.x, 0);
  EXPECT_LE(a.x, 300);
  // A fresh service over the same font (nothing cached) measures the same.
  CaptureLog log;
  TextService fresh(log);
  ASSERT_TRUE(fresh.Open(svc->fontFile()));
  EXPECT_EQ(fresh.Measure(text, s), a);
}

TEST(TextLayout, ClosingPunctuationNeverStartsALine) {
  KY_REQUIRE_FONT(svc);
  float em = svc->Glyph(U'字', 20).advance;
  const std::string texts[] = {
      "あいうえおかきくけこ。さしすせそ、たちつてと」なにぬねの！はひふへほ…まみむめも",
      "一二三四五。六七八九十、一二三四五、六七八九十。一二三四五」",
      "彼は「待って」と言った。『鍵』は（たぶん）ここにある。「ええ」「そう」",
  };
  // Every width from 3 to 12 characters puts some punctuation at a break.
  for (const auto& text : texts)
    for (int chars = 3; chars <= 12; ++chars) {
      TextLayout l = LayoutText(*svc, text, 20, em * static_cast<float>(chars), true, 1, TextAlignment::UpperLeft);
      EXPECT_GT(l.lineCount, 1);
      EXPECT_LE(l.width, em * static_cast<float>(chars) + 0.01f);
      for (char32_t c : LineStarts(text, l))
        EXPECT_FALSE(IsLineStartForbidden(c)) << "width " << chars << " starts a line with U+" << std::hex
                                              << static_cast<unsigned>(c);
      auto ends = LineStarts(text, l, true);
      ends.pop_back();  // the text's own last character may be anything
      for (char32_t c : ends)
        EXPECT_FALSE(IsLineEndForbidden(c)) << "width " << chars << " ends a line with U+" << std::hex
                                            << static_cast<unsigned>(c);
    }
}

TEST(TextLayout, LatinWrapsAtSpacesAndTrailingSpaceDoesNotCount) {
  KY_REQUIRE_FONT(svc);
  TextStyle s;
  s.fontSize = 20;
  float one = svc->Measure("It won't", s).x;
  s.maxWidth = one + 1;
  std::string text = "It won't open without a key.";
  TextLayout l = svc->Layout(text, s);
  auto starts = LineStarts(text, l);
  ASSERT_GE(starts.size(), 2u);
  EXPECT_EQ(starts[0], U'I');
  EXPECT_EQ(starts[1], U'o');  // "open" moved down whole
  EXPECT_FLOAT_EQ(svc->Measure("It won't   ", TextStyle{20, 0, false, 1, TextAlignment::UpperLeft}).x, one);
}

TEST(TextLayout, NewlinesAlignmentAndLineSpacing) {
  KY_REQUIRE_FONT(svc);
  TextStyle s;
  s.fontSize = 30;
  TextLayout one = svc->Layout("あ", s);
  TextLayout two = svc->Layout("あ\nあ", s);
  EXPECT_EQ(two.lineCount, 2);
  EXPECT_NEAR(two.height - one.height, two.lineHeight, 1e-3);
  s.lineSpacing = 2;
  TextLayout spaced = svc->Layout("あ\nあ", s);
  EXPECT_NEAR(spaced.lineHeight, 2 * two.lineHeight, 1e-3);

  // Right and centre alignment inside a 200-unit box.
  TextStyle r{30, 200, false, 1, TextAlignment::UpperRight};
  TextLayout right = svc->Layout("あ", r);
  TextStyle c{30, 200, false, 1, TextAlignment::MiddleCenter};
  TextLayout centre = svc->Layout("あ", c);
  ASSERT_EQ(right.glyphs.size(), 1u);
  float adv = svc->Glyph(U'あ', 30).advance;
  EXPECT_NEAR(right.glyphs[0].min.x - one.glyphs[0].min.x, 200 - adv, 1.0);
  EXPECT_NEAR(centre.glyphs[0].min.x - one.glyphs[0].min.x, (200 - adv) / 2, 1.0);
  // Glyphs hang below the top edge (y up, top at 0).
  EXPECT_LE(one.glyphs[0].max.y, 0.01f);
  EXPECT_GE(one.glyphs[0].min.y, -one.height);
}

TEST(TextLayout, AtlasFillsOnDemandAndReportsDirtyRegions) {
  CaptureLog log;
  TextService svc(log, 128);  // small pages so new ones are needed
  if (!svc.Open()) GTEST_SKIP() << "no Japanese font";
  EXPECT_TRUE(svc.atlas().pages().empty());
  svc.Layout("字", TextStyle{24});
  ASSERT_EQ(svc.atlas().pages().size(), 1u);
  EXPECT_TRUE(svc.atlas().pages()[0].dirty);
  EXPECT_FALSE(svc.atlas().pages()[0].dirtyRect.empty());
  svc.atlas().ClearDirty();
  svc.Layout("字", TextStyle{24});  // warm: nothing new
  EXPECT_FALSE(svc.atlas().pages()[0].dirty);
  svc.Layout("一二三四五六七八九十百千万円上下左右中大小月日火水木金土", TextStyle{24});
  EXPECT_GT(svc.atlas().pages().size(), 1u);
  const GlyphInfo& g = svc.Glyph(U'字', 24);
  EXPECT_GT(g.uvMax.x, g.uvMin.x);
  EXPECT_NEAR((g.uvMax.x - g.uvMin.x) * 128, g.size.x, 1e-3);
}

TEST(TextLayout, NoSuitableFontNamesThePackageToInstall) {
  // No installed font has this private-use character, so the search fails
  // the way it does on a machine without a Japanese font.
  auto found = FindFont(kJapaneseFontPattern, U'\U0010FFFD');
  ASSERT_FALSE(found);
  EXPECT_NE(found.error().find("fonts-ipaexfont-gothic"), std::string::npos) << found.error();
  EXPECT_NE(found.error().find("sans-serif:lang=ja"), std::string::npos) << found.error();
}

TEST(TextLayout, ExplicitMissingFontFileIsAnError) {
  CaptureLog log;
  TextService svc(log);
  Status s = svc.Open("/nonexistent/font.ttf");
  ASSERT_FALSE(s);
  EXPECT_NE(s.error().find("/nonexistent/font.ttf"), std::string::npos);
  EXPECT_EQ(svc.Layout("字", TextStyle{}).lineCount, 0);  // no font: an empty layout, no crash
}

}  // namespace
}  // namespace ky
