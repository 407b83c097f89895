// The engine: what lives for the whole process (log, component registry,
// assets, clock, random generator, services such as audio or text) and the
// current scene, with switching by name at the end of a frame.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/result.h"
#include "platform/core/scene.h"

namespace ky {

class Engine {
 public:
  Engine(Log& log, ComponentRegistry& registry);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Log& log() const { return log_; }
  ComponentRegistry& registry() const { return registry_; }
  AssetStore& assets() { return assets_; }
  const Clock& clock() const { return clock_; }
  Random& random() { return random_; }

  // Process-wide services (audio, text, input, preferences, ...), by type.
  // The engine does not own them.
  template <class T>
  T* Service() const {
    auto it = services_.find(typeid(T));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }
  template <class T>
  void SetService(T* service) {
    services_[typeid(T)] = service;
  }

  // Called for every new scene before its objects are loaded, to add the
  // systems (physics world, navigation, ...) a module provides.
  using SystemFactory = std::function<void(Scene&)>;
  void AddSystemFactory(SystemFactory f) { systemFactories_.push_back(std::move(f)); }
  // A new empty scene with its systems.
  std::unique_ptr<Scene> NewScene(std::string name);

  // Loads scenes by name (the scene module provides the loader).
  using SceneLoader = std::function<Result<std::unique_ptr<Scene>>(Engine&, std::string_view name)>;
  void SetSceneLoader(SceneLoader loader) { loader_ = std::move(loader); }
  // Replaces the current scene at once (start-up and tests).
  Status LoadScene(std::string_view name);
  // Makes `scene` the current one (tests that build scenes in code).
  Scene& SetScene(std::unique_ptr<Scene> scene);
  // Destroys the current scene at once (shutdown: before the services go).
  void UnloadScene() { scene_.reset(); }
  // Asks for a switch to the named scene at the end of the current frame.
  void SwitchScene(std::string_view name) { pendingScene_ = std::string(name); }
  // Asked before a requested switch is made: false while the named scene's
  // files are still on their way (the browser downloads the game in parts).
  // The switch then waits, asking again every frame, and the current scene
  // runs on meanwhile. No gate: every switch is made at once.
  using SceneGate = std::function<bool(std::string_view name)>;
  void SetSceneGate(SceneGate gate) { gate_ = std::move(gate); }
  Scene* scene() const { return scene_.get(); }

  // Runs one frame of `dt` seconds: advances the clock, runs the scene's
  // frame, then performs a requested scene switch. A failed switch is
  // returned (and the old scene is gone).
  Status Frame(float dt);

  // Size in pixels of the screen the game draws to (the window, or the
  // headless run's virtual screen).
  struct Screen {
    int width = 1920;
    int height = 1080;
    // Screen pixels per CSS pixel (a "point": the unit a thumb and an eye
    // are measured in): the window's drawable pixels over its size. 1 on a
    // plain desktop window and in headless runs.
    float pixelsPerPoint = 1;
    // How far in from each edge the screen may be hidden by a notch, a
    // rounded corner or a home bar, in pixels. The UI keeps its controls
    // and texts inside; the desktop has none.
    struct Insets {
      float left = 0, right = 0, top = 0, bottom = 0;
      friend bool operator==(const Insets&, const Insets&) = default;
    } safeArea;
  } screen;

  // The frame rate the game asks for (60 unless a component changes it).
  int targetFrameRate = 60;
  // The player's brightness setting: the 3D picture's colours are raised to
  // the power 1 / gamma (1: unchanged, above 1: dark tones lifted).
  float gamma = 1;
  // A component asks the program to end (the window loop honours it).
  void Quit() { quit_ = true; }
  bool quitRequested() const { return quit_; }

 private:
  Log& log_;
  ComponentRegistry& registry_;
  AssetStore assets_;
  Clock clock_;
  Random random_;
  std::map<std::type_index, void*> services_;
  std::vector<SystemFactory> systemFactories_;
  SceneLoader loader_;
  std::unique_ptr<Scene> scene_;
  std::string pendingScene_;
  SceneGate gate_;
  bool quit_ = false;
};

}  // namespace ky
