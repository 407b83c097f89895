// The game core's components: pause authority, player, joystick, drag relay
// and the shared sound player.
#pragma once

namespace ky {

class ComponentRegistry;

void RegisterCoreGameComponents(ComponentRegistry& registry);

}  // namespace ky
