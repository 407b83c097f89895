// The gadgets' components: the flashlight's battery, the item radar, the
// inventory's item models, the help overlay and the lounge's TV character.
#pragma once

namespace ky {

class ComponentRegistry;

void RegisterGadgetsGameComponents(ComponentRegistry& registry);

}  // namespace ky
