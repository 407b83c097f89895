// The debug view for level work: collider wireframes, the navigation mesh
// and agent paths drawn as lines over the game. Off by default; F3 (the
// "debug" button) or --debug-view switches it.
#pragma once

namespace ky {

class Engine;

// Adds the debug view to every new scene; `startOn` shows it from the start.
void InstallDebugView(Engine& engine, bool startOn);

}  // namespace ky
