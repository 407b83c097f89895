#include "game/gadgets/flashlight_sway.h"

#include <algorithm>
#include <cmath>

#include "game/gadgets/flashlight_script.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/light.h"

namespace ky {

void FlashlightSway::OnStart() {
  rest_ = flashlight->transform().localRotation();
  untilStutter = engine().random().Range(minGap, std::max(minGap, maxGap));
  OnOptionChanged("flashlightSway");
}

void FlashlightSway::OnOptionChanged(std::string_view key) {
  if (key == "flashlightSway") swayScale = OptionValue(engine(), key);
}

void FlashlightSway::OnFrame() {
  const float dt = engine().clock().deltaTime;
  // Sway: from how fast the body moved over the floor this frame.
  const Vec3 p = body->transform().position();
  float speed = 0;
  if (started_ && dt > 0) speed = glm::length(Vec2(p.x - lastPos_.x, p.z - lastPos_.z)) / dt;
  lastPos_ = p;
  started_ = true;
  // A teleport (a retry, a scripted move) is not a walk.
  const float k = speed > walkSpeed * 4 ? 0.f : std::min(speed / std::max(walkSpeed, 1e-3f), 1.8f);
  phase += dt * stepRate * k;
  phase -= std::floor(phase);
  const float s = std::sin(6.2831853f * phase);
  // Side to side once a sway, and a dip with every step.
  const float a = swayAngle * k * swayScale;
  const Vec3 e(a * 0.5f * std::fabs(s), a * s, 0);
  flashlight->transform().SetLocalRotation(rest_ * EulerToQuat(e));
  // The stutter: only on the last bar. The battery writes the light's
  // strength only when a bar comes or goes, so the beam is put back to the
  // battery's strength for its bars whenever a stutter ends.
  const float full = FlashlightScript::IntensityFor(battery->battery, battery->f);
  if (battery->battery != 1) {
    if (dimmed_) flashlight->intensity = full;
    dimmed_ = false;
    stutterLeft = 0;
    return;
  }
  if (stutterLeft > 0) {
    stutterLeft -= dt;
    dimmed_ = stutterLeft > 0;
    const float f = engine().random().Range(0.f, 1.f) < 0.5f ? 0.15f : 0.8f;
    flashlight->intensity = full * (dimmed_ ? f : 1.f);
    return;
  }
  untilStutter -= dt;
  if (untilStutter <= 0) {
    stutterLeft = stutterTime;
    untilStutter = engine().random().Range(minGap, std::max(minGap, maxGap));
  }
}

}  // namespace ky
