#include "platform/prefs/prefs_module.h"

#include <memory>

#include "platform/core/scene.h"

namespace ky {

namespace {

// Retries what the disk refused every few seconds, so a write held back
// while another program had the store locked does not wait for the
// player's next change (which may never come).
class PrefsRetry final : public SceneSystem {
 public:
  explicit PrefsRetry(PrefsStore& store) : store_(store) {}
  void AfterFrame(float dt) override {
    if (!store_.holdingBack()) return;
    waited_ += dt;
    if (waited_ < kRetrySeconds) return;
    waited_ = 0;
    store_.Retry();
  }

 private:
  static constexpr float kRetrySeconds = 5;
  PrefsStore& store_;
  float waited_ = 0;
};

}  // namespace

void InstallPrefs(Engine& engine, PrefsStore& store) {
  engine.SetService<PrefsStore>(&store);
  engine.AddSystemFactory([&store](Scene& s) { s.AddSystem(std::make_unique<PrefsRetry>(store)); });
}

}  // namespace ky
