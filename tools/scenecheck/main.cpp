// kurayami_scenecheck: checks the levels of scenes beyond what loading
// checks (waypoints and spawn points on the navigation mesh, walkable patrol
// edges, room markers, fixtures' layers and tags).
//   kurayami_scenecheck [--content DIR] SCENE...
// SCENE is a scene name under DIR/scenes or a path to a .json file. Every
// problem is printed as "<file>: object '<path>': <what>"; the exit code is
// 2 when there is any, 0 (with one line per scene) otherwise.
#include <cstdio>
#include <string>
#include <vector>

#include "scene_check.h"

#ifndef KURAYAMI_CONTENT_DIR
#define KURAYAMI_CONTENT_DIR "content"
#endif

int main(int argc, char** argv) {
  std::filesystem::path content = KURAYAMI_CONTENT_DIR;
  std::vector<std::string> scenes;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--content" && i + 1 < argc) {
      content = argv[++i];
    } else if (a == "-h" || a == "--help") {
      std::puts("usage: kurayami_scenecheck [--content DIR] SCENE...\n"
                "  SCENE: a scene name under DIR/scenes, or a path to a scene .json file");
      return 0;
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "kurayami_scenecheck: unknown option '%s'\n", a.c_str());
      return 1;
    } else {
      scenes.push_back(a);
    }
  }
  if (scenes.empty()) {
    std::fputs("usage: kurayami_scenecheck [--content DIR] SCENE...\n", stderr);
    return 1;
  }
  int failures = 0;
  for (const auto& s : scenes) {
    ky::SceneCheckResult r = ky::CheckSceneAt(content, s);
    for (const auto& e : r.errors) std::fprintf(stderr, "%s\n", e.c_str());
    if (r.ok())
      std::printf("%s\n", r.summary.c_str());
    else
      ++failures;
  }
  if (failures) std::fprintf(stderr, "kurayami_scenecheck: %d of %zu scenes failed\n", failures, scenes.size());
  return failures ? 2 : 0;
}
