// The device module: vibration.
#pragma once

namespace ky {

class ComponentRegistry;
class Engine;
class Vibration;

// The device module has no components; here for the module convention.
void RegisterDeviceComponents(ComponentRegistry& registry);
// Sets `vibration` as the engine's Vibration service (not owned).
void InstallDevice(Engine& engine, Vibration& vibration);

}  // namespace ky
