#include "app_modules.h"

#include "demo_components.h"
#include "platform/core/engine.h"
#include "platform/geometry/mesh_shape.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_loader.h"

namespace ky {

void RegisterAllComponents(ComponentRegistry& registry) {
  RegisterGeometryComponents(registry);
  RegisterCameraComponent(registry);
  RegisterDemoComponents(registry);
}

void InstallAllModules(Engine& engine, const AppOptions& options) {
  InstallSceneLoader(engine, options.contentDir / "scenes");
}

}  // namespace ky
