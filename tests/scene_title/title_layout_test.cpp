// The title's pages as the player reads them, in both languages.
#include <gtest/gtest.h>

#include <string>

#include "app_modules.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_text.h"
#include "platform/core/log.h"

namespace ky::test {
namespace {

class TitleLayoutTest : public testing::TestWithParam<const char*> {};

// A level's description that breaks leaves more than a lone kana and its
// full stop on the last line.
TEST_P(TitleLayoutTest, LevelDescriptionsDoNotEndOnAStrandedWord) {
  AppOptions o;
  o.contentDir = KURAYAMI_CONTENT_DIR;
  o.memoryPrefs = true;
  o.headless = true;
  o.lang = GetParam();
  CaptureLog log;
  App app{log, o};
  Status s = app.engine().LoadScene("TitleScene");
  ASSERT_TRUE(s.ok()) << s.error();
  for (int level = 0; level < 3; ++level) {
    std::string path = "UI/Difficulty/Level" + std::to_string(level) + "/Info";
    GameObject* obj = app.engine().scene()->Find(path);
    ASSERT_NE(obj, nullptr) << path;
    // Shown as the player sees it: a label takes its language when shown.
    for (GameObject* up = obj; up; up = up->parent()) up->SetActive(true);
    Text* text = obj->GetComponent<Text>();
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
