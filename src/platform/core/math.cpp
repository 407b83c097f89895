#include "platform/core/math.h"

#include <algorithm>
#include <cmath>

namespace ky {

namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;
}

float WrapDegrees(float d) {
  float w = std::fmod(d, 360.0f);
  if (w < 0) w += 360.0f;
  if (w >= 360.0f) w -= 360.0f;  // fmod of a tiny negative rounds up to 360
  return w;
}

Quat AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = Normalized(axis);
  if (n == Vec3(0)) return Quat(1, 0, 0, 0);
  return glm::angleAxis(degrees * kDeg, n);
}

Quat EulerToQuat(Vec3 d) {
  return AngleAxis(d.y, kUp) * AngleAxis(d.x, kRight) * AngleAxis(d.z, kForward);
}

Vec3 QuatToEuler(Quat q) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  auto el = [&](int r, int c) { return m[c][r]; };  // glm is column-major
  // For R = Ry * Rx * Rz: el(1,2) = -sin x, el(0,2) = sin y cos x, el(2,2) = cos y cos x,
  // el(1,0) = cos x sin z, el(1,1) = cos x cos z.
  float sx = std::clamp(-el(1, 2), -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(el(0, 2), el(2, 2));
    z = std::atan2(el(1, 0), el(1, 1));
  } else {
    // Looking straight up or down: only y - z (or y + z) is defined; put it all in y.
    z = 0;
    y = sx > 0 ? std::atan2(el(0, 1), el(0, 0)) : std::atan2(-el(0, 1), el(0, 0));
  }
  return {WrapDegrees(x / kDeg), WrapDegrees(y / kDeg), WrapDegrees(z / kDeg)};
}

Vec3 Normalized(Vec3 v) {
  float len = glm::length(v);
  return len > 1e-5f ? v / len : Vec3(0);
}

Vec2 Normalized(Vec2 v) {
  float len = glm::length(v);
  return len > 1e-5f ? v / len : Vec2(0);
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  Vec3 z = Normalized(forward);
  if (z == Vec3(0)) return Quat(1, 0, 0, 0);
  Vec3 x = glm::cross(up, z);
  if (glm::length(x) < 1e-6f) {
    // Forward parallel to up: pick any right-angle axis.
    x = glm::cross(std::abs(z.y) < 0.9f ? kUp : kForward, z);
  }
  x = glm::normalize(x);
  Vec3 y = glm::cross(z, x);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

float AngleBetween(Vec3 a, Vec3 b) {
  double la = glm::length(a), lb = glm::length(b);
  if (la * lb < 1e-15) return 0;
  double c = std::clamp(static_cast<double>(glm::dot(a, b)) / (la * lb), -1.0, 1.0);
  return static_cast<float>(std::acos(c) * 180.0 / 3.14159265358979323846);
}

float AngleBetween(Quat a, Quat b) {
  float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f / kDeg;
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
  Vec3 d = target - current;
  float len = glm::length(d);
  if (len <= maxDelta || len == 0.0f) return target;
  return current + d / len * maxDelta;
}

Quat RotateTowards(Quat current, Quat target, float maxDegrees) {
  float angle = AngleBetween(current, target);
  if (angle == 0.0f) return target;
  float t = std::min(1.0f, maxDegrees / angle);
  return glm::normalize(glm::slerp(current, target, t));
}

}  // namespace ky
