// Reading a choice field from scene data: one name per enumerator, in
// declaration order, anything else a load error listing the names.
#pragma once
#include <cstddef>
#include <string>

#include "platform/core/registry.h"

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

}  // namespace ky
