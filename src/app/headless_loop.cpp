/*
 * Steps the engine by a fixed time for a frame count worked out beforehand, stopping early on a
 * quit request or a failed frame, then prints one summary line.
 */
#include "headless_loop.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/core/engine.h"

namespace ky {

int RunHeadless(Engine& engine, const HeadlessOptions& o) {
  const auto start = std::chrono::steady_clock::now();
  // Rounded, not truncated: 10 s at 1/60 s gives 600 frames even if the division lands just under
  // 600.
  const auto frames = static_cast<long long>(std::llround(o.seconds / o.dt));
  const auto dt = static_cast<float>(o.dt);
  long long ran = 0;
  int code = 0;
  for (; ran < frames && !engine.quitRequested(); ++ran) {
    if (Status s = engine.Frame(dt); !s) {
      engine.log().Error(s.error());
      code = 2;
      // The break skips the loop's own increment, so the failed frame is counted here.
      ++ran;
      break;
    }
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("kurayami: %s: %lld frames, %.3f simulated s, %.3f wall s\n",
              engine.scene() ? engine.scene()->name().c_str() : "(no scene)", ran, static_cast<double>(ran) * o.dt,
              wall);
  return code;
}

}  // namespace ky
