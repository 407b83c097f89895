// Where the game's content (scenes, texts, shaders, sounds) is found, so an
// installed copy runs from any folder and a build runs from its tree. The
// first that applies wins:
//   1. --content DIR;
//   2. the KURAYAMI_CONTENT variable;
//   3. share/kurayami beside the binary's own folder (bin/../share/kurayami),
//      so a relocated install still finds its own content;
//   4. the source tree the binary was built from.
// A folder named by 1 or 2 must hold content; it is never passed over for
// a later one, since the player asked for it. A folder holds content when it
// has a scenes/ folder.
#pragma once
#include <filesystem>
#include <string>

#include "platform/core/result.h"

namespace ky {

struct ContentSearch {
  std::string flag;                  // --content, empty when not given
  std::string env;                   // $KURAYAMI_CONTENT, empty when unset
  std::filesystem::path executable;  // the running binary, empty when unknown
  std::filesystem::path sourceTree;  // the content/ of the tree the binary was built from
};

// The content folder, or an error of one line naming every place looked in.
Result<std::filesystem::path> FindContentDir(const ContentSearch& search);

// The running binary's own path (from /proc/self/exe), empty when unknown.
std::filesystem::path RunningExecutable();

}  // namespace ky
