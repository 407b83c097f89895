// The only file that includes CLI11 (it is slow to compile).
#include "command_line.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <vector>

namespace ky {

namespace {

// Short numbers for messages: "10000000", "0.0001", never 309 digits.
std::string Short(double v) {
  // Converting a double too large for long long is undefined, so only whole values below 1e15 take
  // this path. The rest go through the stream's six significant digits, so 1e-4 comes out as
  // "0.0001".
  if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  std::ostringstream s;
  s << v;
  return s.str();
}

// A finite number within [lo, hi] (or (lo, hi] when `openLow`).
CLI::Validator Number(double lo, double hi, bool openLow = false) {
  const std::string range = (openLow ? "more than " : "from ") + Short(lo) + " to " + Short(hi);
  // CLI11 takes an empty string from a validator as success and other text as the error. The range
  // is captured by copy because the validator runs long after this function has returned.
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        char* end = nullptr;
        // strtod sets errno on overflow but never clears it, so an older error would otherwise
        // refuse a good number.
        errno = 0;
        const double v = std::strtod(text.c_str(), &end);
        // With empty text, end already stands on the terminating zero and would look like a
        // complete parse, hence the separate test. "1.5x" stops at the x, and "inf" and "nan",
        // which strtod accepts, fail isfinite.
        const bool ok = !text.empty() && end && *end == '\0' && errno == 0 && std::isfinite(v) &&
                        (openLow ? v > lo : v >= lo) && v <= hi;
        return ok ? std::string() : "expected a number " + range + ", got '" + text + "'";
      },
      "NUMBER " + range);
}

// A whole number within [lo, hi], in decimal.
CLI::Validator Integer(long long lo, long long hi) {
  const std::string range = "from " + std::to_string(lo) + " to " + std::to_string(hi);
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        long long v = 0;
        const char* b = text.data();
        const char* e = b + text.size();
        // from_chars skips no spaces and takes no plus sign. It reports a value too big for long
        // long through r.ec, and for "12px" or "1.5" r.ptr stops short of the end.
        auto r = std::from_chars(b, e, v);
        const bool ok = !text.empty() && r.ec == std::errc() && r.ptr == e && v >= lo && v <= hi;
        return ok ? std::string() : "expected a whole number " + range + ", got '" + text + "'";
      },
      "INTEGER " + range);
}

// A seed: decimal digits that fit 64 bits.
std::optional<std::uint64_t> ParseSeed(const std::string& text) {
  std::uint64_t v = 0;
  const char* b = text.data();
  const char* e = b + text.size();
  // For an unsigned type from_chars takes no minus sign, so "-1" is refused rather than wrapped
  // round. 18446744073709551616, one past the largest value, comes back as out of range.
  auto r = std::from_chars(b, e, v);
  if (text.empty() || r.ec != std::errc() || r.ptr != e) return std::nullopt;
  return v;
}

}  // namespace

// Options are first bound to fields and locals, which cli.parse then fills, so those variables
// must stay alive until it returns. The seed, screenshots and safe area arrive as text and are
// converted afterwards, followed by the checks that involve more than one option or touch the
// disk.
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, const std::string& contentDir) {
  ParsedCommandLine parsed;
  CommandLine& o = parsed.options;
  o.contentDir = contentDir;
  WindowOptions& window = o.window;
  CLI::App cli{"kurayami - a first-person horror escape game"};
  cli.set_version_flag("--version", "kurayami " KURAYAMI_VERSION, "The game's version, and exit");
  std::string seedText;
  std::vector<std::string> screenshots;
  cli.add_flag("--headless", o.headless, "Run without a window, GPU or sound card, at a fixed frame time");
  cli.add_option("--scene", o.sceneName, "Scene to start in (a file under content/scenes/)")->capture_default_str();
  cli.add_option("--seconds", o.run.seconds, "Headless: simulated seconds to run")
      ->check(Number(0, kMaxSimulatedSeconds))
      ->capture_default_str();
  // The smallest frame time with the longest run makes 1e7 / 1e-4 = 1e11 frames, more than a
  // 32-bit counter holds. Keep that in mind when widening either range.
  cli.add_option("--dt", o.run.dt, "Headless: frame time in seconds")
      ->check(Number(1e-4, 1))
      ->capture_default_str();
  // Kept as text so that a seed of 0 can be told from no seed at all. The validator only tests it;
  // the value is stored after parsing.
  cli.add_option("--seed", seedText, "Seed for the shared random generator: 0 to 18446744073709551615 (unseeded by default)")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            return ParseSeed(text) ? std::string() : "expected a whole number from 0 to 18446744073709551615, got '" + text + "'";
          },
          "SEED"));
  cli.add_option("--data-dir", o.dataDir, "Folder of the saved progress (default $XDG_DATA_HOME/kurayami)");
  cli.add_option("--lang", o.lang, "Language of the texts: ja or en (default: saved setting, then system locale)")
      ->check(CLI::IsMember({"ja", "en"}));
  // This check only asks that the folder exists. Whether it holds scenes is tested later by
  // FindContentDir.
  cli.add_option("--content", o.contentDir,
                 "Folder of the game's content (scenes, texts, sounds, shaders; default: $KURAYAMI_CONTENT, "
                 "then share/kurayami beside the binary's folder, then the source tree)")
      ->check(CLI::ExistingDirectory);
  cli.add_option("--screenshot-at", screenshots, "Save a PNG at a simulated time: SECONDS:FILE.png (repeatable)");
  cli.add_option("--record", window.recordDir, "Save every frame as PNG into this folder");
  cli.add_option("--fps", window.recordFps, "Frames per second of simulated time while recording")
      ->check(Integer(1, 240))
      ->capture_default_str();
  cli.add_option("--bench-frames", window.benchFrames, "Time this many frames, print median and 95th percentile, exit")
      ->check(Integer(0, 10'000'000));
  cli.add_option("--quit-after", window.quitAfter, "Close the window after this many simulated seconds")
      ->check(Number(0, kMaxSimulatedSeconds));
  cli.add_option("--width", window.width, "Window width in pixels")->check(Integer(160, 16384))->capture_default_str();
  cli.add_option("--height", window.height, "Window height in pixels")->check(Integer(120, 16384))->capture_default_str();
  cli.add_option("--internal-height", window.internalHeight,
                 "Lines of the low-resolution 3D picture (0: full resolution)")
      ->check(Integer(0, 16384))
      ->capture_default_str();
  cli.add_option("--pixel-budget", window.pixelBudget,
                 "Browser: pixels the canvas may hold before it gets fewer per CSS pixel (0: the device's ratio)")
      ->check(Number(0, 1e9))
      ->capture_default_str();
  cli.add_flag("--fullscreen", window.fullscreen, "Start in fullscreen (F11 toggles)");
  cli.add_option("--record-audio", o.recordAudio,
                 "Record the sound into this WAV file (and a list of what started when beside it) instead of playing it");
  cli.add_flag("--debug-view", o.debugView, "Draw colliders, the navigation mesh and agent paths (F3 toggles)");
  cli.add_flag("--gles", window.gles, "Ask for OpenGL ES 3.0 instead of OpenGL 3.3 core");
  std::string safeAreaText;
  cli.add_option("--safe-area", safeAreaText,
                 "Keep the UI clear of a simulated notch: LEFT,TOP,RIGHT,BOTTOM insets in points (as a phone's "
                 "page reports them)");
  cli.add_option("--fixed-dt", window.fixedDt, "Window: advance every frame by exactly this many seconds")
      ->check(Number(0, 1));

  // Fills in the refusal and hands back a copy of the result. It does not stop the parsing by
  // itself, so each caller has to return what it gives.
  auto refuse = [&](const std::string& what) {
    parsed.exitCode = 2;
    parsed.output = "kurayami: " + what + "\nRun with --help for the options.\n";
    return parsed;
  };
  // The version and help exceptions derive from ParseError, so their handlers must come before it.
  // Otherwise --help would be refused with exit code 2.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForVersion&) {
    parsed.exitCode = 0;
    parsed.output = std::string("kurayami ") + KURAYAMI_VERSION + "\n";
    return parsed;
  } catch (const CLI::CallForHelp& e) {
    std::ostringstream out, err;
    // Writes the help text into the string streams instead of the console, since main does the
    // printing. The code it returns is not needed.
    cli.exit(e, out, err);
    parsed.exitCode = 0;
    parsed.output = out.str();
    return parsed;
  } catch (const CLI::ParseError& e) {
    return refuse(e.what());
  }
  if (!seedText.empty()) o.seed = ParseSeed(seedText);
  if (!safeAreaText.empty()) {
    // A view into safeAreaText, shortened from the front by one inset per turn, so that string
    // must not change during the loop.
    std::string_view rest = safeAreaText;
    for (int i = 0; i < 4; ++i) {
      const std::size_t comma = rest.find(',');
      // strtod, not from_chars: the browser's C++ library has no floating-point from_chars.
      const std::string part(rest.substr(0, comma));
      char* end = nullptr;
      // The -1 is only a placeholder, as an empty part is refused by the test below.
      const double v = part.empty() ? -1 : std::strtod(part.c_str(), &end);
      // A comma must follow the first three insets and none the fourth. "0,44,0,21" passes,
      // "1,2,3" fails at the third part for want of a comma, and "1,2,3,4,5" fails at the fourth
      // for having one. Writing the range as a negated test also refuses NaN.
      if (part.empty() || end != part.c_str() + part.size() || !(v >= 0 && v <= 400) ||
          (i < 3) == (comma == std::string_view::npos))
        return refuse("--safe-area " + safeAreaText + ": expected four insets from 0 to 400, LEFT,TOP,RIGHT,BOTTOM");
      window.safeArea[i] = static_cast<float>(v);
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
  }
  // Headless there is no picture to take: asking for one is a mistake to
  // say, not a run that ends well with nothing written.
  if (o.headless && !screenshots.empty())
    return refuse("--screenshot-at needs a window; a --headless run draws no picture");
  // Shots keep the order of the command line, and the first one that cannot be read ends the
  // parsing.
  for (const auto& s : screenshots) {
    auto shot = ParseScreenshotAt(s);
    if (!shot) return refuse("--screenshot-at " + s + ": " + shot.error());
    window.screenshots.push_back(*shot);
  }
  if (!window.recordDir.empty()) {
    // Made now, so a folder that cannot be made is refused before the
    // window opens rather than ending the program later.
    std::error_code ec;
    // A folder that already exists is no error here, so recording into the same one again is
    // accepted.
    std::filesystem::create_directories(window.recordDir, ec);
    // When ec is already set, is_directory is not called, so the message keeps the reason the
    // folder could not be made.
    if (ec || !std::filesystem::is_directory(window.recordDir, ec))
      return refuse("--record: cannot make the folder '" + window.recordDir + "'" +
                    (ec ? ": " + ec.message() : std::string()));
  }
  // exitCode is still unset here, which tells main to go on and start the game.
  return parsed;
}

}  // namespace ky
