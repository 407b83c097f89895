// Registers the creature subsystem's components (the creature, its
// detection sphere and its presence cues) with their scene-set fields and
// bindable operations.
#pragma once

namespace ky {

class ComponentRegistry;

void RegisterCreatureGameComponents(ComponentRegistry& registry);

}  // namespace ky
