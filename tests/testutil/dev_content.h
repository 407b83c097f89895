// The test and benchmark content, laid out like the game's content and
// searched after it: scenes such as the lighting test and the benchmarks'
// rooms (with their baked light), which the game does not ship.
#pragma once
#include <filesystem>
#include <vector>

namespace ky::test {

inline std::vector<std::filesystem::path> DevContentDirs() {
  return {std::filesystem::path(KURAYAMI_SOURCE_DIR) / "tests" / "content",
          std::filesystem::path(KURAYAMI_SOURCE_DIR) / "bench" / "content"};
}

}  // namespace ky::test
