// A headless program with the game's registry and in-memory progress, for
// tests that play small fixture scenes, plus helpers to drive frames, reach
// objects and read the null audio log. Test binaries using it link
// kurayami_app.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app_modules.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/event_system.h"

namespace ky::test {

class HeadlessGameTest : public ::testing::Test {
 protected:
  static AppOptions Options() {
    AppOptions o;
    o.contentDir = KURAYAMI_CONTENT_DIR;
    o.memoryPrefs = true;
    o.headless = true;
    return o;
  }

  // Loads a scene file (a path under tests/) and makes it current.
  Scene& LoadTestScene(const std::string& pathUnderTests) {
    auto s = LoadSceneFile(engine, std::string(KURAYAMI_SOURCE_DIR) + "/tests/" + pathUnderTests);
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
  // One-shots and plays of `clip` started since the log was last cleared.
  std::vector<AudioLogEntry> Played(std::string_view clip) {
    std::vector<AudioLogEntry> out;
    for (const auto& e : audio().log())
      if (e.kind == AudioLogEntry::Kind::Start && e.clip == clip) out.push_back(e);
    return out;
  }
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
