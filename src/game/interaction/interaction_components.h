// Registers the interaction subsystem's components (the openable fixtures)
// with their scene-set fields and bindable operations.
#pragma once

namespace ky {

class ComponentRegistry;

void RegisterInteractionGameComponents(ComponentRegistry& registry);

}  // namespace ky
