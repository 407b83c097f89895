// The title's pages as the player reads them, in both languages.
#include <gtest/gtest.h>

#include <string>

#include "testutil/shown_text.h"

namespace ky::test {
namespace {

class TitleLayoutTest : public LanguageSceneTest {};

// A level's description that breaks leaves more than a lone kana and its
// full stop on the last line.
TEST_P(TitleLayoutTest, LevelDescriptionsDoNotEndOnAStrandedWord) {
  Open("TitleScene");
  for (int level = 0; level < 3; ++level) {
    std::string path = "UI/Difficulty/Level" + std::to_string(level) + "/Info";
    Text* text = ShowText(path);
    ASSERT_NE(text, nullptr) << path;
    const TextLayout& l = text->layout();
    if (l.glyphs.empty()) GTEST_SKIP() << "no font for " << GetParam();
    int onLast = 0;
    for (const auto& g : l.glyphs) onLast += g.line == l.lineCount - 1;
    EXPECT_GE(onLast, 3) << path << ": \"" << text->text << "\" in " << l.lineCount << " lines";
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, TitleLayoutTest, testing::Values("ja", "en"),
                         [](const auto& lang) { return std::string(lang.param); });

}  // namespace
}  // namespace ky::test
