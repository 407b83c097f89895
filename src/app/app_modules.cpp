#include "app_modules.h"

#include "demo_components.h"
#include "platform/geometry/mesh_shape.h"
#include "platform/prefs/prefs_module.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_loader.h"

namespace ky {

void RegisterAllComponents(ComponentRegistry& registry) {
  RegisterGeometryComponents(registry);
  RegisterCameraComponent(registry);
  RegisterDemoComponents(registry);
}

App::App(Log& log, const AppOptions& o) {
  RegisterAllComponents(registry_);
  if (o.memoryPrefs) {
    prefs_ = PrefsStore::OpenInMemory();
  } else {
    auto opened = PrefsStore::Open(o.dataDir.empty() ? DefaultDataDir() : o.dataDir, log);
    prefs_ = opened ? std::move(opened.value()) : PrefsStore::OpenInMemory();
  }
  engine_ = std::make_unique<Engine>(log, registry_);
  InstallPrefs(*engine_, *prefs_);
  InstallSceneLoader(*engine_, o.contentDir / "scenes");
}

App::~App() { engine_.reset(); }

}  // namespace ky
