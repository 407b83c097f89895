// The input module: pointers (mouse, touch) and the VirtualInput service.
#pragma once
#include "platform/input/pointer.h"

namespace ky {

class ComponentRegistry;
class Engine;
class VirtualInput;

// Registers ButtonShortcut (a key or gamepad button for an on-screen button).
void RegisterInputComponents(ComponentRegistry& registry);
// Sets `input` as the engine's VirtualInput service (not owned).
void InstallInput(Engine& engine, VirtualInput& input);
// A pointer sink that hands pointers to the UI of the engine's current
// scene (its EventSystem: down, move, up by pointer id).
PointerSink UiPointerSink(Engine& engine);

}  // namespace ky
