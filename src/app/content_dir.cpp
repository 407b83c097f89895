/*
 * Picks the content folder by testing candidates in order of priority. A folder named by flag or
 * variable settles the search either way, while the remaining places are tried in turn and listed
 * in the error.
 */
#include "content_dir.h"

#include <system_error>
#include <vector>

namespace ky {
namespace fs = std::filesystem;

namespace {

// The error_code form makes a missing or unreadable folder count as no content instead of
// throwing.
bool HoldsContent(const fs::path& dir) {
  std::error_code ec;
  return fs::is_directory(dir / "scenes", ec);
}

}  // namespace

Result<fs::path> FindContentDir(const ContentSearch& s) {
  if (!s.flag.empty()) {
    if (HoldsContent(s.flag)) return fs::path(s.flag);
    return Error{"no game content in " + s.flag + " (given by --content; it has no scenes/ folder)"};
  }
  if (!s.env.empty()) {
    if (HoldsContent(s.env)) return fs::path(s.env);
    return Error{"no game content in " + s.env + " (given by KURAYAMI_CONTENT; it has no scenes/ folder)"};
  }
  std::vector<fs::path> places;
  // For example, /opt/game/bin/kurayami leads to /opt/game/share/kurayami.
  if (!s.executable.empty()) places.push_back(s.executable.parent_path().parent_path() / "share" / "kurayami");
  if (!s.sourceTree.empty()) places.push_back(s.sourceTree);
  std::string looked;
  for (const fs::path& p : places) {
    if (HoldsContent(p)) return p;
    looked += (looked.empty() ? "" : ", ") + p.string();
  }
  return Error{"no game content found (looked in " + (looked.empty() ? std::string("no folder") : looked) +
               "); name its folder with --content or KURAYAMI_CONTENT"};
}

fs::path RunningExecutable() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  // FindContentDir skips an empty path.
  return ec ? fs::path() : p;
}

}  // namespace ky
