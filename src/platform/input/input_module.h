// The input module: pointers (mouse, touch) and the VirtualInput service.
#pragma once

namespace ky {

class ComponentRegistry;
class Engine;
class VirtualInput;

// The input module has no components; here for the module convention.
void RegisterInputComponents(ComponentRegistry& registry);
// Sets `input` as the engine's VirtualInput service (not owned).
void InstallInput(Engine& engine, VirtualInput& input);

}  // namespace ky
