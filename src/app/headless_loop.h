// The headless frame loop: a fixed frame time, no window, no GPU, no sound
// card. Prints a one-line summary when it ends.
#pragma once

namespace ky {

class Engine;

struct HeadlessOptions {
  double seconds = 10;
  double dt = 1.0 / 60.0;
};

// Runs the current scene for `seconds` of simulated time; returns the exit
// code (0, or 2 when a scene switch fails).
int RunHeadless(Engine& engine, const HeadlessOptions& options);

}  // namespace ky
