// Vector and rotation math with the world's conventions: left-handed, Y up,
// +X right, +Z forward. Euler angles are degrees applied Z, then X, then Y
// (q = qY * qX * qZ) and read back in [0, 360). A positive X angle tilts a
// view down; a positive Y angle turns it right.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ky {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};

// Rotation from Euler angles in degrees (Z first, then X, then Y).
Quat EulerToQuat(Vec3 degrees);
// Euler angles in degrees, each in [0, 360), of a rotation.
Vec3 QuatToEuler(Quat q);
// Rotation of `degrees` about `axis` (need not be unit length).
Quat AngleAxis(float degrees, Vec3 axis);
// Rotation whose forward is `forward` and whose up is as close to `up` as it
// can be. A zero forward gives the identity.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);
// Angle between two vectors in degrees, in [0, 180]; 0 when the product of
// their lengths is below 1e-15.
float AngleBetween(Vec3 a, Vec3 b);
// Unit vector along v, or zero when v is no longer than 1e-5.
Vec3 Normalized(Vec3 v);
Vec2 Normalized(Vec2 v);
// Angle in degrees of the shortest turn from quaternion a to b.
float AngleBetween(Quat a, Quat b);
// Moves `current` toward `target` by at most `maxDelta`.
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
// Rotates `current` toward `target` by at most `maxDegrees`.
Quat RotateTowards(Quat current, Quat target, float maxDegrees);
// Wraps an angle in degrees into [0, 360).
float WrapDegrees(float degrees);
// Clamps to [0, 1].
inline float Clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

}  // namespace ky
