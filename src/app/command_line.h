// The command line: every option the program takes, checked before anything
// starts. A value that makes no sense (not a number, not finite, out of its
// range, a seed beyond 64 bits, a recording folder that cannot be made) is
// refused with one short line naming the option, and the program exits 2.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "headless_loop.h"
#include "window_loop.h"

namespace ky {

struct CommandLine {
  bool headless = false;
  std::string sceneName = "TitleScene";
  std::optional<std::uint64_t> seed;
  std::string dataDir, lang, contentDir;
  bool debugView = false;
  std::string recordAudio;
  HeadlessOptions run;
  WindowOptions window;
};

// Longest simulated run an option may ask for: far beyond any soak test,
// and small enough that the frame count stays an exact integer.
inline constexpr double kMaxSimulatedSeconds = 1e7;

struct ParsedCommandLine {
  CommandLine options;
  // Set when the program should stop now: 0 after --help, 2 for a refused
  // command line; `output` is what to print (to standard output for 0, to
  // standard error otherwise).
  std::optional<int> exitCode;
  std::string output;
};

// Parses the arguments (argv[0] is the program's name). `contentDir` is the
// default of --content (the program passes none and looks for the content
// afterwards, content_dir.h).
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, const std::string& contentDir);

}  // namespace ky
