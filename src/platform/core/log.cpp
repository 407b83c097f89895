/*
 * Two log sinks: one prints each line with a prefix for its level, the other stores the text and
 * drops the level.
 */
#include "platform/core/log.h"

#include <cstdio>

namespace ky {

void StderrLog::Write(LogLevel level, std::string_view line) {
  const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
  // The length is passed along because a string_view need not end in a null character.
  std::fprintf(stderr, "kurayami: %s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
}

void CaptureLog::Write(LogLevel, std::string_view line) { lines.emplace_back(line); }

bool CaptureLog::Contains(std::string_view text) const {
  for (const auto& l : lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace ky
