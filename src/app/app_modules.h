// Everything the program registers and installs, in one place, so the game,
// the scene checker and the scene tests see the same registry.
#pragma once
#include <filesystem>
#include <string>

namespace ky {

class ComponentRegistry;
class Engine;

struct AppOptions {
  bool headless = true;
  std::filesystem::path contentDir;
  std::filesystem::path dataDir;
  std::string lang;
};

// Registers every component type of the platform and the game.
void RegisterAllComponents(ComponentRegistry& registry);
// Installs every module's systems, asset kinds and services.
void InstallAllModules(Engine& engine, const AppOptions& options);

}  // namespace ky
