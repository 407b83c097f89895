// The title subsystem's components: the title screen, the difficulty, the
// cassette collection and the settings.
#pragma once

namespace ky {

class ComponentRegistry;

void RegisterTitleGameComponents(ComponentRegistry& registry);

}  // namespace ky
