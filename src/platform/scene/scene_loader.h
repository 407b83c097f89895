// Scene files: JSON under content/scenes/<Name>.json, loaded into a Scene
// with every component's scene-set fields, references and event bindings
// checked against the component registry. A problem is reported as
//   <file>: object '<path>': component '<Type>': field '<name>': <what>
// and the load fails cleanly.
//
// Format:
//   {
//     "include": ["<file>.json", ...],                  // more of the scene
//     "templates": { "<Name>": <object> },             // reusable parts
//     "assets": { "<kind>": { "<name>": <definition> } },  // e.g. materials
//     "objects": [ <object>, ... ]
//   }
//   <object> = {
//     "name": "Door",            // required
//     "use": "<Template>",       // start from a template (see below)
//     "tag": "Door", "layer": 0, "active": true,
//     "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//     "components": [ { "type": "<Type>", "enabled": true, "<field>": <value>, ... } ],
//                    // a component with a field called "type" is written
//                    // { "component": "<Type>", "type": <value>, ... }
//     "children": [ <object>, ... ]
//   }
// References are paths from the scene root ("Player/Camera"); a component
// reference names the object and takes its first component of the field's
// type. Asset references name an asset of the field's kind: one defined in
// "assets", else one the kind's loader finds by name (a file). With "use",
// the object's keys replace the template's, except that a component whose
// type the template has is merged field by field, other components and
// children are appended. Included files (paths relative to the including
// file, inside its folder) have the same format; their objects come first,
// and all files share one set of templates and assets (a name defined twice
// is an error), so a large level can be split across files.
//
// Limits (a file beyond them is refused with a load error, so a damaged or
// hostile file can exhaust neither the stack nor memory; the shipped scenes
// stay far inside: under 200 KB per file, 8 levels, about 750 objects):
//   a file at most 32 MB; at most 256 files per scene, included at most 8 deep;
//   JSON values nested at most 256 deep; objects nested at most 64 levels;
//   at most 100,000 objects per scene (templates expanded); a "use" chain at
//   most 8 templates; a template may not contain an object that uses it;
//   every number within a 32-bit float's range, integer fields within their
//   type's range; a MeshShape's "segments" from 3 to 256; every position,
//   rotation, scale and vector field, and every collider or mesh radius and
//   height, within the world's bound of 100 km from the origin (kWorldBound).
// Names that become paths (includes, sounds, models) are checked for length
// and characters before the file system sees them, and a file that is not a
// regular file (a folder, a pipe) is refused by name, never waited on.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"

namespace ky {

class Engine;
class Scene;

// Loads the scene file at `path` (its scene is named after the file).
Result<std::unique_ptr<Scene>> LoadSceneFile(Engine& engine, const std::filesystem::path& path);
// Loads a scene from JSON text; `fileName` is used in messages.
Result<std::unique_ptr<Scene>> LoadSceneText(Engine& engine, std::string_view text, std::string sceneName,
                                             std::string fileName);

// Checks a loaded scene beyond what the file format knows (for example that
// every animation event names an operation some component has).
using SceneValidator = std::function<Status(Scene&)>;

// Makes engine.LoadScene / SwitchScene find "<name>" as <dir>/<name>.json,
// in the first of `scenesDirs` that has it, and run `validate` on each
// scene loaded.
void InstallSceneLoader(Engine& engine, std::vector<std::filesystem::path> scenesDirs, SceneValidator validate = {});
inline void InstallSceneLoader(Engine& engine, std::filesystem::path scenesDir, SceneValidator validate = {}) {
  InstallSceneLoader(engine, std::vector<std::filesystem::path>{std::move(scenesDir)}, std::move(validate));
}

}  // namespace ky
