// Logging passed in, not global: the app writes to standard error, tests
// capture lines and assert on them.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ky {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  virtual ~Log() = default;
  // Writes one line (no trailing newline needed).
  virtual void Write(LogLevel level, std::string_view line) = 0;
  void Info(std::string_view line) { Write(LogLevel::Info, line); }
  void Warn(std::string_view line) { Write(LogLevel::Warning, line); }
  void Error(std::string_view line) { Write(LogLevel::Error, line); }
};

// Writes every line to standard error, prefixed with "kurayami: ".
class StderrLog final : public Log {
 public:
  void Write(LogLevel level, std::string_view line) override;
};

// Keeps every line; for tests.
class CaptureLog final : public Log {
 public:
  void Write(LogLevel level, std::string_view line) override;
  // True when some captured line contains the text.
  bool Contains(std::string_view text) const;
  std::vector<std::string> lines;
};

}  // namespace ky
