// The input module: pointers (mouse, touch) and the VirtualInput service.
#pragma once
#include "platform/input/pointer.h"

namespace ky {

class ComponentRegistry;
class Engine;
class VirtualInput;

// The input module has no components; here for the module convention.
void RegisterInputComponents(ComponentRegistry& registry);
// Sets `input` as the engine's VirtualInput service (not owned).
void InstallInput(Engine& engine, VirtualInput& input);
// A pointer sink that hands pointers to the UI of the engine's current
// scene (its EventSystem: down, move, up by pointer id).
PointerSink UiPointerSink(Engine& engine);

}  // namespace ky
