/*
 * Feeds argument lists to ParseCommandLine and checks the options it fills in, or the exit code
 * and message it gives back for bad input. A last test builds an App on a scratch content folder
 * to see that its string tables are read from there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app_modules.h"
#include "command_line.h"
#include "platform/core/engine.h"
#include "platform/text/string_tables.h"
#include "testutil/temp_dir.h"

namespace ky {
using test::TempDir;
namespace {

// Puts the program name in front, as argv[0] would be. The pointers are taken after the insert,
// which may move the strings, and they stay valid during the call because args is this function's
// own copy.
ParsedCommandLine Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "kurayami");
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), KURAYAMI_CONTENT_DIR);
}

TEST(CommandLine, SensibleValuesAreTaken) {
  // The seed is 2^64 - 1, the largest 64-bit value; one more is refused in the next test. A
  // --fixed-dt of 0 is accepted, while a --dt of 0 is not.
  auto p = Parse({"--headless", "--seconds", "2.5", "--dt", "0.02", "--seed", "18446744073709551615",
                  "--quit-after", "3", "--fixed-dt", "0", "--safe-area", "47,0,47.5,21"});
  ASSERT_FALSE(p.exitCode) << p.output;
  EXPECT_TRUE(p.options.headless);
  EXPECT_DOUBLE_EQ(p.options.run.seconds, 2.5);
  EXPECT_DOUBLE_EQ(p.options.run.dt, 0.02);
  EXPECT_EQ(p.options.seed, 18446744073709551615ull);
  EXPECT_DOUBLE_EQ(p.options.window.quitAfter, 3);
  EXPECT_FLOAT_EQ(p.options.window.safeArea[0], 47);
  EXPECT_FLOAT_EQ(p.options.window.safeArea[2], 47.5f);
  EXPECT_FLOAT_EQ(p.options.window.safeArea[3], 21);
  EXPECT_EQ(Parse({"--help"}).exitCode, 0);
  auto version = Parse({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // output begins with "kurayami ".
  EXPECT_EQ(version.output.rfind("kurayami ", 0), 0u) << version.output;
}

// Values that used to run zero frames, never quit, wrap around or abort are
// refused with one short line and exit code 2.
TEST(CommandLine, NonsenseIsRefusedWithAShortMessage) {
  TempDir dir;
  // A plain file standing where --record wants a folder: neither the file itself nor a path below
  // it can be used as one.
  const std::string file = (dir.path() / "file").string();
  std::ofstream(file) << "x";
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const std::vector<Case> cases = {
      {{"--seconds", "nan"}, "--seconds"},
      {{"--seconds", "inf"}, "--seconds"},
      {{"--seconds", "1e18"}, "--seconds"},
      {{"--seconds", "-1"}, "--seconds"},
      {{"--dt", "nan"}, "--dt"},
      {{"--dt", "0"}, "--dt"},
      {{"--dt", "1e-300"}, "--dt"},
      {{"--quit-after", "nan"}, "--quit-after"},
      {{"--fixed-dt", "-0.5"}, "--fixed-dt"},
      {{"--seed", "18446744073709551616"}, "--seed"},
      {{"--seed", "-1"}, "--seed"},
      {{"--seed", "12abc"}, "--seed"},
      {{"--bench-frames", "-3"}, "--bench-frames"},
      {{"--internal-height", "1e9"}, "--internal-height"},
      {{"--screenshot-at", "nan:shot.png"}, "--screenshot-at"},
      // Headless there is no picture: the run would write nothing and end well.
      {{"--headless", "--screenshot-at", "1:shot.png"}, "--screenshot-at needs a window"},
      {{"--record", file + "/frames"}, "--record"},
      {{"--record", file}, "--record"},
      {{"--no-such-option"}, "no-such-option"},
      {{"--safe-area", "47,0,47"}, "--safe-area"},
      {{"--safe-area", "47,0,47,21,3"}, "--safe-area"},
      {{"--safe-area", "47,,47,21"}, "--safe-area"},
      {{"--safe-area", "-1,0,0,0"}, "--safe-area"},
      {{"--safe-area", "nan,0,0,0"}, "--safe-area"},
  };
  for (const Case& c : cases) {
    auto p = Parse(c.args);
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    ASSERT_EQ(p.exitCode, 2) << shown;
    EXPECT_NE(p.output.find(c.says), std::string::npos) << shown << "-> " << p.output;
    // The limit keeps a refusal to a short message, so that a long help text printed along with it
    // would fail.
    EXPECT_LT(p.output.size(), 200u) << shown << "-> " << p.output;
  }
}

// --content moves the string tables along with the scenes.
TEST(CommandLine, ContentFolderHoldsTheStringTablesToo) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "text");
  std::filesystem::create_directories(dir.path() / "scenes");
  std::ofstream(dir.path() / "text" / "ja.po") << "msgid \"扉\"\nmsgstr \"扉\"\n";
  // The English text differs from its key, so getting it back proves that this table was read and
  // not merely that the key fell through. Each temporary stream closes at the end of its
  // statement, before the App reads the files.
  std::ofstream(dir.path() / "text" / "en.po") << "msgid \"扉\"\nmsgstr \"A modded door\"\n";
  CaptureLog log;
  AppOptions o;
  o.contentDir = dir.path();
  o.memoryPrefs = true;
  o.lang = "en";
  App app(log, o);
  StringTables* tables = app.engine().Service<StringTables>();
  ASSERT_NE(tables, nullptr);
  EXPECT_EQ(tables->Get("扉"), "A modded door");
}

}  // namespace
}  // namespace ky
