// The story subsystem's component types: text lookup and toast, the two
// typewriter boxes, the fades and the opening.
#pragma once

namespace ky {

class ComponentRegistry;

void RegisterStoryGameComponents(ComponentRegistry& registry);

}  // namespace ky
