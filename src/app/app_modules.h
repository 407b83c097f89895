// Everything the program registers and installs, in one place, so the game,
// the scene checker and the scene tests see the same registry and services.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace ky {

class PrefsStore;
class AudioDevice;
class NullRenderer;
class VirtualInput;
class Vibration;
struct TextModule;

struct AppOptions {
  bool headless = true;
  std::filesystem::path contentDir;
  // Folders laid out like the content, whose scenes are found after its own:
  // the test and benchmark scenes, which the game does not ship.
  std::vector<std::filesystem::path> moreContentDirs;
  // Saved progress folder; empty: the default location. `memoryPrefs` keeps
  // progress in memory only and writes no caches (tests).
  std::filesystem::path dataDir;
  bool memoryPrefs = false;
  std::string lang;
  bool debugView = false;  // start with the debug view of colliders and navigation on
  std::string recordAudio;  // a WAV file to record the sound into instead of playing it
  std::vector<std::string> recordOnly;  // the sounds kept in it (AudioOptions::recordOnly)
  // false: the platform's components only (the scene fuzz
  // target, which tests the platform, not the game's wiring assumptions).
  bool gameComponents = true;
};

// Registers every component type of the platform and (unless `game` is
// false) the game.
void RegisterAllComponents(ComponentRegistry& registry, bool game = true);

// The running program's parts: registry, engine and the services it holds.
class App {
 public:
  App(Log& log, const AppOptions& options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  Engine& engine() { return *engine_; }
  ComponentRegistry& registry() { return registry_; }
  PrefsStore& prefs() { return *prefs_; }

 private:
  ComponentRegistry registry_;
  std::unique_ptr<PrefsStore> prefs_;
  std::unique_ptr<AudioDevice> audio_;
  std::unique_ptr<NullRenderer> nullRenderer_;
  std::unique_ptr<VirtualInput> virtualInput_;
  std::unique_ptr<Vibration> vibration_;
  std::unique_ptr<TextModule> text_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace ky
