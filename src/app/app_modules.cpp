#include "app_modules.h"

#include "debug_view.h"
#include "frame_counter.h"
#include "portrait_notice.h"
#include "platform/anim/anim_module.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_module.h"
#include "platform/device/device_module.h"
#include "platform/device/vibration.h"
#include "platform/geometry/mesh_shape.h"
#include "platform/input/input_module.h"
#include "platform/input/virtual_input.h"
#include "platform/nav/nav_module.h"
#include "platform/physics/physics_module.h"
#include "platform/prefs/prefs_module.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/model_renderer.h"
#include "platform/render/render_module.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_loader.h"
#include "platform/text/text_module.h"
#include "platform/ui/ui_module.h"

// Each game subsystem registers its components through
// game/<subsystem>/<subsystem>_components.h.
#include "game/core/core_components.h"
#include "game/core/options.h"
#include "game/creature/creature_components.h"
#include "game/interaction/interaction_components.h"
#include "game/items/items_components.h"
#include "game/story/story_components.h"
#include "game/progress/progress_components.h"
#include "game/title/title_components.h"
#include "game/ending/ending_components.h"
#include "game/gadgets/gadgets_components.h"

namespace ky {

void RegisterAllComponents(ComponentRegistry& registry, bool game) {
  RegisterGeometryComponents(registry);
  RegisterPhysicsComponents(registry);
  RegisterNavComponents(registry);
  RegisterAnimComponents(registry);
  RegisterAudioComponents(registry);
  RegisterRenderComponents(registry);
  RegisterInputComponents(registry);
  RegisterDeviceComponents(registry);
  RegisterUiComponents(registry);
  RegisterTextComponents(registry);
  if (!game) return;
  RegisterCoreGameComponents(registry);
  RegisterCreatureGameComponents(registry);
  RegisterInteractionGameComponents(registry);
  RegisterItemsGameComponents(registry);
  RegisterStoryGameComponents(registry);
  RegisterProgressGameComponents(registry);
  RegisterTitleGameComponents(registry);
  RegisterEndingGameComponents(registry);
  RegisterGadgetsGameComponents(registry);
}

App::App(Log& log, const AppOptions& o) {
  RegisterAllComponents(registry_, o.gameComponents);
  if (o.memoryPrefs) {
    prefs_ = PrefsStore::OpenInMemory();
  } else {
    auto opened = PrefsStore::Open(o.dataDir.empty() ? DefaultDataDir() : o.dataDir, log);
    prefs_ = opened ? std::move(opened.value()) : PrefsStore::OpenInMemory();
  }
  engine_ = std::make_unique<Engine>(log, registry_);
  Engine& e = *engine_;
  InstallPrefs(e, *prefs_);
  std::vector<std::filesystem::path> sceneDirs{o.contentDir / "scenes"};
  for (const std::filesystem::path& d : o.moreContentDirs) sceneDirs.push_back(d / "scenes");
  InstallSceneLoader(e, std::move(sceneDirs), [](Scene& s) -> Status {
    Status a = ValidateAnimations(s), m = ValidateModels(s);
    if (!a && !m) return Error{a.error() + "\n" + m.error()};
    return !a ? a : m;
  });
  InstallPhysics(e);
  // A run that keeps progress in memory (the tests) leaves nothing on disk,
  // baked navigation meshes included.
  NavOptions no;
  no.useCache = !o.memoryPrefs;
  InstallNav(e, no);
  InstallAnim(e);
  AudioOptions ao;
  ao.headless = o.headless;
  ao.recordPath = o.recordAudio;
  ao.recordOnly = o.recordOnly;
  // An installed game carries its sounds in its content folder; a build
  // finds them where it synthesized them.
  ao.soundDir = DefaultSoundDir();
  if (!o.contentDir.empty()) {
    ao.soundDir = (o.contentDir / "sounds").string();
    ao.extraSoundDirs = {DefaultSoundDir()};
  }
  audio_ = InstallAudio(e, ao);
  // Headless services; the window loop swaps in the GL renderer and SDL
  // rumble while it runs.
  nullRenderer_ = std::make_unique<NullRenderer>();
  virtualInput_ = std::make_unique<VirtualInput>();
  vibration_ = std::make_unique<Vibration>();
  InstallRender(e, *nullRenderer_, o.contentDir.empty() ? std::string() : (o.contentDir / "models").string());
  InstallInput(e, *virtualInput_);
  LoadBindings(e);
  InstallDevice(e, *vibration_);
  InstallUi(e);
  InstallDebugView(e, o.debugView);
  InstallFrameCounter(e);
  InstallPortraitNotice(e);
  TextOptions to;
  to.locale.explicitLang = o.lang;
  // The settings page stores the player's language as 0 (Japanese) or 1
  // (English); with none stored the system's locale decides.
  switch (prefs_->GetInt("language", -1)) {
    case 0: to.locale.savedLang = "ja"; break;
    case 1: to.locale.savedLang = "en"; break;
    default: break;
  }
  // --content moves every kind of content, the string tables included.
  if (!o.contentDir.empty()) to.tablesDir = (o.contentDir / "text").string();
  auto text = InstallText(e, to);
  if (text)
    text_ = std::move(*text);
  else
    log.Warn(text.error());  // without a font the UI lays out boxes and texts stay empty
}

App::~App() {
  // The scene's components use the services; the services withdraw
  // themselves from the engine as they go; so: scene, services, engine.
  engine_->UnloadScene();
  text_.reset();
  audio_.reset();
  engine_.reset();
}

}  // namespace ky
