// How the render module's choice fields read from scene data: a lower-case
// name each, anything else a load error listing the names.
#pragma once
#include <string>

#include "platform/core/choice_field.h"
#include "platform/core/registry.h"
#include "platform/render/light.h"

namespace ky {

inline constexpr const char* kLightTypeNames[] = {"point", "spot"};
inline constexpr const char* kFogModeNames[] = {"linear", "exp", "exp2"};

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

}  // namespace ky
