// The items subsystem's components.
#pragma once

namespace ky {

class ComponentRegistry;

void RegisterItemsGameComponents(ComponentRegistry& registry);

}  // namespace ky
