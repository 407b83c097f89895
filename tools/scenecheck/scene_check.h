// The scene checker: the invariants of a level that the scene loader cannot
// see, because they need the baked navigation mesh or the game's room rules.
// A level is a root object "Level" with the creature's waypoints and room
// markers, the item spawn points and the fixtures; scenes without one pass.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace ky {

class Scene;

// Which file each root object of a scene came from (a scene file and the
// files it includes), so that errors name the file to edit.
struct SceneSources {
  std::string sceneFile;                     // shown when an object's file is unknown
  std::map<std::string, std::string> roots;  // root object name -> file
  // The file that holds the object at `path`.
  const std::string& FileOf(const std::string& path) const;
};

// Reads the include tree of a scene file; `shownAs` is how the scene file is
// named in messages (its included files are named relative to it).
SceneSources ReadSceneSources(const std::filesystem::path& file, const std::string& shownAs);

struct SceneCheckResult {
  bool hasLevel = false;
  std::vector<std::string> errors;  // "<file>: object '<path>': <what>"
  std::string summary;              // one line, when there are no errors

  bool ok() const { return errors.empty(); }
};

// How close (metres) a point must lie to the navigation mesh.
inline constexpr float kOnMeshDistance = 0.5f;

// Checks a loaded, activated scene whose navigation mesh has been baked
// (run one frame after loading). With `doorsOpen` only the ways are checked
// (patrol edges and spawn points), for a scene whose doors have been opened:
// an open leaf is cut out of the mesh and must not close a corridor.
SceneCheckResult CheckScene(Scene& scene, const SceneSources& sources, bool doorsOpen = false);

// Opens every hinged and two-leaf door, sliding door and curtain, as the
// creature would on its way.
void OpenEveryDoor(Scene& scene);

// Loads a scene through the game's own App (headless, progress in memory),
// runs one frame so the navigation mesh is baked, and checks it; then opens
// every door, lets the leaves swing and carve, and checks the ways again. `scene` is
// a scene name under <contentDir>/scenes or a path to a .json file; a scene
// that does not load gives that error alone.
SceneCheckResult CheckSceneAt(const std::filesystem::path& contentDir, const std::string& scene);

}  // namespace ky
