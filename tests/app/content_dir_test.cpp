/*
 * Checks the order in which FindContentDir looks for the game's content: the --content flag, the
 * environment variable, the install beside the binary, then the source tree. Each test works in a
 * scratch tree of its own, made in SetUp and deleted in TearDown. A place counts as content when
 * it holds a scenes folder.
 */
#include "content_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace ky {
namespace {
namespace fs = std::filesystem;

// A scratch tree: an install (bin/kurayami, share/kurayami/scenes), a source
// tree's content, a folder given by hand, and an empty folder.
class ContentDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so the two tests do not share a tree. Leftovers of an
    // interrupted run are cleared first.
    root_ =
        fs::temp_directory_path() / ("ky-content-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                     "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    // The folder "empty" exists but has no scenes in it, so a refusal there is about the missing
    // content, not a missing folder.
    for (const char* d :
         {"install/bin", "install/share/kurayami/scenes", "tree/content/scenes", "mine/scenes", "empty"})
      fs::create_directories(root_ / d);
    std::ofstream(root_ / "install/bin/kurayami") << "";
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path P(const char* rel) const { return root_ / rel; }
  fs::path root_;
};

TEST_F(ContentDirTest, FirstThatAppliesWins) {
  struct Case {
    const char* what;
    const char* flag;
    const char* env;
    const char* exe;
    const char* tree;
    const char* expect;  // nullptr: an error
  } cases[] = {
      {"--content first", "mine", "tree/content", "install/bin/kurayami", "tree/content", "mine"},
      {"then the variable", "", "mine", "install/bin/kurayami", "tree/content", "mine"},
      {"then the install beside the binary", "", "", "install/bin/kurayami", "tree/content", "install/share/kurayami"},
      {"then the source tree", "", "", "empty/kurayami", "tree/content", "tree/content"},
      {"no binary known: the source tree", "", "", "", "tree/content", "tree/content"},
      {"--content without content is refused", "empty", "", "install/bin/kurayami", "tree/content", nullptr},
      {"so is the variable's", "", "empty", "install/bin/kurayami", "tree/content", nullptr},
      {"nothing anywhere", "", "", "empty/kurayami", "empty", nullptr},
  };
  for (const Case& c : cases) {
    ContentSearch s;
    // An empty string leaves the field unset. Passing it through P would give the scratch root, a
    // real path, and count as a choice.
    if (*c.flag) s.flag = P(c.flag).string();
    if (*c.env) s.env = P(c.env).string();
    if (*c.exe) s.executable = P(c.exe);
    s.sourceTree = P(c.tree);
    auto r = FindContentDir(s);
    if (c.expect) {
      ASSERT_TRUE(r) << c.what << ": " << r.error();
      // The same folder can be spelled in different ways, for instance through "..", so both sides
      // are normalized before comparing.
      EXPECT_EQ(fs::weakly_canonical(r.value()), fs::weakly_canonical(P(c.expect))) << c.what;
    } else {
      EXPECT_FALSE(r) << c.what;
    }
  }
}

TEST_F(ContentDirTest, TheErrorNamesEveryPlaceLookedIn) {
  ContentSearch s;
  // From empty/bin/kurayami the install is sought in empty/share/kurayami: up out of bin, then
  // into share. Neither that nor empty/content exists, and the error has to name both.
  s.executable = P("empty/bin/kurayami");
  s.sourceTree = P("empty/content");
  auto r = FindContentDir(s);
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().find(P("empty/share/kurayami").string()), std::string::npos) << r.error();
  EXPECT_NE(r.error().find(P("empty/content").string()), std::string::npos) << r.error();
  EXPECT_EQ(r.error().find('\n'), std::string::npos) << "one line";
}

}  // namespace
}  // namespace ky
