// Scene files: any bytes as a scene document. What loads is played for a
// few frames, so the platform's components meet the values too.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "app_modules.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/scene/scene_loader.h"

namespace {

// Nothing to see: the fuzzer's own output is what matters.
class QuietLog final : public ky::Log {
 public:
  void Write(ky::LogLevel, std::string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ky::App& app = *new ky::App(*new QuietLog, [] {
    ky::AppOptions o;
    o.contentDir = KURAYAMI_CONTENT_DIR;
    o.memoryPrefs = true;
    o.gameComponents = false;
    return o;
  }());
  ky::Engine& engine = app.engine();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto scene = ky::LoadSceneText(engine, text, "Fuzz", "Fuzz.json");
  if (!scene) return 0;
  engine.SetScene(std::move(scene.value()));
  for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 60.0f);
  engine.UnloadScene();
  return 0;
}
