#include "platform/input/input_module.h"

#include "platform/core/engine.h"
#include "platform/input/virtual_input.h"

namespace ky {

void RegisterInputComponents(ComponentRegistry&) {}

void InstallInput(Engine& engine, VirtualInput& input) { engine.SetService<VirtualInput>(&input); }

}  // namespace ky
