// The progress subsystem's components: achievements and their popup.
#pragma once

namespace ky {

class ComponentRegistry;

void RegisterProgressGameComponents(ComponentRegistry& registry);

}  // namespace ky
