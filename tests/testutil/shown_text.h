// Texts read as the player reads them: a headless program in one language
// with a scene loaded, and a label shown (with every object above it, so it
// takes its language) before its layout is read. For tests that check that
// labels fit their boxes in each language.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app_modules.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/ui_text.h"

namespace ky::test {

// One program per language parameter ("ja", "en"), with `scene` loaded.
class LanguageSceneTest : public testing::TestWithParam<const char*> {
 protected:
  void Open(const std::string& scene) {
    AppOptions o;
    o.contentDir = KURAYAMI_CONTENT_DIR;
    o.memoryPrefs = true;
    o.headless = true;
    o.lang = GetParam();
    app = std::make_unique<App>(log, o);
    Status s = app->engine().LoadScene(scene);
    ASSERT_TRUE(s.ok()) << s.error();
  }
  Engine& engine() { return app->engine(); }
  // Shows the object at `path` and its parents, and gives its text (null,
  // with a failure, when there is none).
  Text* ShowText(const std::string& path) {
    GameObject* obj = engine().scene()->Find(path);
    EXPECT_NE(obj, nullptr) << path;
    if (!obj) return nullptr;
    for (GameObject* up = obj; up; up = up->parent()) up->SetActive(true);
    Text* text = obj->GetComponent<Text>();
    EXPECT_NE(text, nullptr) << path;
    return text;
  }

  CaptureLog log;
  std::unique_ptr<App> app;
};

}  // namespace ky::test
