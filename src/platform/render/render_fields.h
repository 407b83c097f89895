// How the render module's choice fields read from scene data: a lower-case
// name each, anything else a load error listing the names.
#pragma once
#include <string>

#include "platform/core/registry.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"

namespace ky {

template <class E, std::size_t N>
std::string ReadChoice(const FieldSource& s, E& out, const char* const (&names)[N]) {
  std::string list;
  for (std::size_t i = 0; i < N; ++i) list += std::string(i ? ", " : "") + "\"" + names[i] + "\"";
  if (!s.IsString()) return "expected one of " + list;
  std::string v = s.AsString();
  for (std::size_t i = 0; i < N; ++i)
    if (v == names[i]) {
      out = static_cast<E>(i);
      return {};
    }
  return "'" + v + "' is not one of " + list;
}

inline constexpr const char* kLightTypeNames[] = {"point", "spot"};
inline constexpr const char* kFogModeNames[] = {"linear", "exp", "exp2"};
inline constexpr const char* kCameraClearNames[] = {"color", "depth"};

template <>
struct FieldTraits<LightType> {
  static const char* Name() { return "light type"; }
  static std::string Read(const FieldSource& s, LightType& out) { return ReadChoice(s, out, kLightTypeNames); }
};
template <>
struct FieldTraits<FogMode> {
  static const char* Name() { return "fog mode"; }
  static std::string Read(const FieldSource& s, FogMode& out) { return ReadChoice(s, out, kFogModeNames); }
};
template <>
struct FieldTraits<CameraClear> {
  static const char* Name() { return "clear flags"; }
  static std::string Read(const FieldSource& s, CameraClear& out) { return ReadChoice(s, out, kCameraClearNames); }
};

}  // namespace ky
