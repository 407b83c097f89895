// A headless program with the game's registry and in-memory progress, for
// tests that play small fixture scenes, plus helpers to drive frames, reach
// objects and read the null audio log. Test binaries using it link
// kurayami_app.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app_modules.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/engine.h"
#include "platform/input/virtual_input.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/event_system.h"
#include "testutil/dev_content.h"

namespace ky::test {

// The frame steps tests play at, one for each purpose: a frame of the 60 Hz
// display the game is tuned for...
inline constexpr float kDisplayFrame = 1.0f / 60;
// ...and a step close to it that is exact in binary, so that timers summed
// over many frames compare exactly.
inline constexpr float kExactFrame = 1.0f / 64;

class HeadlessGameTest : public ::testing::Test {
 protected:
  static AppOptions Options() {
    AppOptions o;
    o.contentDir = KURAYAMI_CONTENT_DIR;
    o.moreContentDirs = DevContentDirs();
    o.memoryPrefs = true;
    o.headless = true;
    return o;
  }
  HeadlessGameTest() : HeadlessGameTest(Options()) {}
  explicit HeadlessGameTest(const AppOptions& o) : app{log, o} {}

  // Loads a scene file (a path under tests/) and makes it current.
  Scene& LoadTestScene(const std::string& pathUnderTests) {
    auto s = LoadSceneFile(engine, std::string(KURAYAMI_SOURCE_DIR) + "/tests/" + pathUnderTests);
    EXPECT_TRUE(s.ok()) << s.error();
    if (!s.ok()) throw std::runtime_error(s.error());
    return engine.SetScene(std::move(s.value()));
  }
  void Frames(int n, float dt = kDisplayFrame) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(engine.Frame(dt).ok());
  }
  void Seconds(float s, float dt = kDisplayFrame) { Frames(static_cast<int>(std::lround(s / dt)), dt); }
  // Runs frames until `done` holds, at most `maxSeconds`; false if it never did.
  bool RunUntil(const std::function<bool()>& done, float maxSeconds = 10, float dt = kDisplayFrame) {
    for (long i = 0, n = std::lround(maxSeconds / dt); i < n; ++i) {
      if (done()) return true;
      if (!engine.Frame(dt).ok()) return false;
    }
    return done();
  }
  GameObject* Find(std::string_view path) const { return engine.scene()->Find(path); }
  template <class T>
  T& Get(std::string_view path) const {
    GameObject* o = Find(path);
    EXPECT_NE(o, nullptr) << path;
    T* c = o ? o->GetComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << path;
    return *c;
  }
  GameObject& Obj(std::string_view path) const { return *Find(path); }
  bool Shown(std::string_view path) const {
    GameObject* o = Find(path);
    return o && o->activeInHierarchy();
  }
  EventSystem& events() { return EventSystem::Of(*engine.scene()); }
  VirtualInput& keys() { return *engine.Service<VirtualInput>(); }
  // A key pressed and released, a frame each.
  void Key(VirtualInput::Button b) {
    keys().BeginFrame();
    keys().SetButton(b, true);
    Frames(1);
    keys().BeginFrame();
    keys().SetButton(b, false);
    Frames(1);
  }
  // A walking key (an arrow) pressed and released.
  void Arrow(Vec2 dir) {
    keys().SetKeyStick(dir);
    Frames(1);
    keys().SetKeyStick({0, 0});
    Frames(1);
  }
  PrefsStore& prefs() { return app.prefs(); }
  NullAudioBackend& audio() const { return *engine.Service<AudioDevice>()->nullBackend(); }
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
  App app;
  Engine& engine = app.engine();
};

}  // namespace ky::test
