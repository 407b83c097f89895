#include "app_modules.h"

#include "demo_components.h"
#include "platform/core/engine.h"
#include "platform/geometry/mesh_shape.h"
#include "platform/device/device_module.h"
#include "platform/device/vibration.h"
#include "platform/input/input_module.h"
#include "platform/input/virtual_input.h"
#include "platform/render/render_module.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_loader.h"
#include "platform/text/text_module.h"
#include "platform/ui/ui_module.h"

namespace ky {

void RegisterAllComponents(ComponentRegistry& registry) {
  RegisterGeometryComponents(registry);
  RegisterRenderComponents(registry);
  RegisterInputComponents(registry);
  RegisterDeviceComponents(registry);
  RegisterUiComponents(registry);
  RegisterTextComponents(registry);
  RegisterDemoComponents(registry);
}

void InstallAllModules(Engine& engine, const AppOptions& options) {
  InstallSceneLoader(engine, options.contentDir / "scenes");
  // Headless services for the whole process; the window loop swaps in the
  // GL renderer and SDL rumble while it runs.
  static NullRenderer nullRenderer;
  static VirtualInput virtualInput;
  static Vibration noVibration;
  InstallRender(engine, nullRenderer);
  InstallInput(engine, virtualInput);
  InstallDevice(engine, noVibration);
  InstallUi(engine);
  // Fonts and string tables for the process; without a font the UI still
  // lays out rectangles, and texts stay empty.
  static std::unique_ptr<TextModule> text;
  if (!text) {
    TextOptions to;
    to.locale.explicitLang = options.lang;
    auto made = InstallText(engine, to);
    if (made)
      text = std::move(*made);
    else
      engine.log().Warn(made.error());
  } else {
    InstallText(engine, &text->text, &text->strings);
  }
}

}  // namespace ky
