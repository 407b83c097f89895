// Registration of the ending components: the exit, the ending director,
// the finale and the gallery.
#pragma once

namespace ky {
class ComponentRegistry;
void RegisterEndingGameComponents(ComponentRegistry& registry);
}  // namespace ky
