// A headless game (the real App, progress in memory) playing one of the
// small fixture scenes in scenes/, at a frame time that is exact in binary
// so that timings compare exactly.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app_modules.h"
#include "game/story/zarn_localization_script.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/engine.h"
#include "platform/scene/scene_loader.h"
#include "testutil/game_test.h"

namespace ky::test {

class StoryTest : public ::testing::Test {
 protected:
  // Starts a game in `lang` ("" = the default) and loads scenes/<name>.json.
  void Play(const std::string& sceneName, const std::string& lang = "ja") {
    Start(lang);
    Load(sceneName);
  }
  // A new game in `lang`, with no scene yet.
  void Start(const std::string& lang = "ja", bool forgetTable = true) {
    app.reset();
    if (forgetTable) ZarnLocalizationScript::ForgetSharedTable();  // every game a fresh process
    AppOptions o;
    o.headless = true;
    o.memoryPrefs = true;
    o.contentDir = KURAYAMI_CONTENT_DIR;
    o.lang = lang;
    app = std::make_unique<App>(log, o);
    RegisterTestComponents(app->registry());
  }
  // Stand-ins a fixture scene names (the creature's pause, a cassette player).
  virtual void RegisterTestComponents(ComponentRegistry& /*registry*/) {}
  void Load(const std::string& sceneName) {
    auto scene = LoadSceneFile(engine(), std::string(KURAYAMI_SOURCE_DIR) + "/tests/game_story/scenes/" + sceneName + ".json");
    ASSERT_TRUE(scene) << scene.error();
    engine().SetScene(std::move(scene.value()));
  }
  ~StoryTest() override { ZarnLocalizationScript::ForgetSharedTable(); }

  Engine& engine() { return app->engine(); }
  Scene& scene() { return *engine().scene(); }
  GameObject& Obj(const std::string& path) {
    GameObject* o = scene().Find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  template <class T>
  T& Get(const std::string& path) {
    T* c = Obj(path).GetComponent<T>();
    EXPECT_NE(c, nullptr) << path;
    return *c;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(engine().Frame(kExactFrame).ok());
  }
  void Seconds(float s) { Frames(static_cast<int>(s / kExactFrame + 0.5f)); }
  double Now() { return engine().clock().time; }
  NullAudioBackend& Audio() { return *engine().Service<AudioDevice>()->nullBackend(); }
  // Start times of the one-shots of `clip` since the log was cleared.
  std::vector<double> Plays(const std::string& clip) {
    std::vector<double> t;
    for (const auto& e : Audio().log())
      if (e.kind == AudioLogEntry::Kind::Start && e.clip == clip) t.push_back(e.time);
    return t;
  }

  CaptureLog log;
  std::unique_ptr<App> app;
};

}  // namespace ky::test
