// A headless program with the game's registry, in-memory progress and the
// fixture scenes of this folder, plus helpers to drive frames and read the
// null audio log.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "app_modules.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/event_system.h"

namespace ky::test {

class GameTest : public ::testing::Test {
 protected:
  static AppOptions Options() {
    AppOptions o;
    o.contentDir = KURAYAMI_CONTENT_DIR;
    o.memoryPrefs = true;
    o.headless = true;
    return o;
  }

  // Loads tests/game_core/scenes/<name>.json and makes it current.
  Scene& Load(const std::string& name) {
    auto s = LoadSceneFile(engine, std::string(KURAYAMI_SOURCE_DIR) + "/tests/game_core/scenes/" + name + ".json");
    EXPECT_TRUE(s.ok()) << s.error();
    if (!s.ok()) throw std::runtime_error(s.error());
    return engine.SetScene(std::move(s.value()));
  }
  void Frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(engine.Frame(dt).ok());
  }
  template <class T>
  T& Get(std::string_view path) {
    GameObject* o = engine.scene()->Find(path);
    EXPECT_NE(o, nullptr) << path;
    T* c = o ? o->GetComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << path;
    return *c;
  }
  GameObject& Obj(std::string_view path) { return *engine.scene()->Find(path); }
  EventSystem& events() { return EventSystem::Of(*engine.scene()); }
  PrefsStore& prefs() { return app.prefs(); }
  NullAudioBackend& audio() { return *engine.Service<AudioDevice>()->nullBackend(); }
  // Log entries of a kind for a clip.
  int CountAudio(AudioLogEntry::Kind kind, std::string_view clip) {
    const auto& l = audio().log();
    return static_cast<int>(
        std::count_if(l.begin(), l.end(), [&](const AudioLogEntry& e) { return e.kind == kind && e.clip == clip; }));
  }

  CaptureLog log;
  App app{log, Options()};
  Engine& engine = app.engine();
};

}  // namespace ky::test
