// Frame time and time since start, driven by the frame loop (a fixed step in
// headless runs and tests). The pause stops no clock.
#pragma once
#include <cstdint>

namespace ky {

struct Clock {
  // Seconds the current frame advances the world by.
  float deltaTime = 0;
  // Seconds of one physics step (50 per second).
  static constexpr float kFixedDeltaTime = 0.02f;
  // Seconds since the program started, including the current frame's step.
  double time = 0;
  // Frames run since the program started.
  std::uint64_t frameCount = 0;
};

}  // namespace ky
