// The stored difficulty, as every component that depends on it reads it:
// 0 (easiest), 1 (the default, before any choice) or 2 (hard). The store is
// a file the player can edit, and the title screen indexes its level images
// with the value, so a value outside 0..2 is taken as the nearest level.
#pragma once
#include <algorithm>

#include "platform/prefs/prefs_store.h"

namespace ky {

inline constexpr int kDefaultDifficulty = 1;

inline int ReadDifficulty(const PrefsStore* prefs) {
  const int d = prefs ? prefs->GetInt("difficulty", kDefaultDifficulty) : kDefaultDifficulty;
  return std::clamp(d, 0, 2);
}

}  // namespace ky
