// The game is laid out for a screen held sideways: in portrait its controls
// would overlap (the run button over the stick). On a screen taller than it
// is wide every scene is covered by a notice to turn the device, which also
// keeps taps off the squeezed controls; turned back, the game is as it was.
#pragma once

namespace ky {

class Engine;

// Adds the notice to every new scene.
void InstallPortraitNotice(Engine& engine);

// The notice's text, the key of the string tables.
inline constexpr const char* kPortraitNoticeText = "端末を横向きにしてください";

}  // namespace ky
