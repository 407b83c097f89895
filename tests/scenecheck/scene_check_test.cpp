/*
 * Tests CheckSceneAt against the shipped level, a scene with no level, a name that does not load,
 * and copies of the level broken in one way each. For the copies, a row of kCases edits the parsed
 * JSON in memory, and BrokenLevel writes the result to a temporary file and checks that. An error
 * counts only if it starts with the file's path, names the expected object and contains the
 * expected words.
 */
#include "scene_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cctype>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace ky {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kContent = KURAYAMI_CONTENT_DIR;
const fs::path kLevel = kContent / "scenes" / "MainScene" / "level.json";

// Parses the file anew on each call, so one case's edits cannot reach the next. A missing or
// malformed file makes json::parse throw, which fails the test.
json ReadLevel() {
  std::ifstream in(kLevel);
  return json::parse(in);
}

// The child of `o` with the given name.
json& Child(json& o, const std::string& name) {
  for (auto& c : o["children"])
    if (c["name"] == name) return c;
  ADD_FAILURE() << "no child " << name;
  // ADD_FAILURE records the failure but does not return, so a reference is still owed; static
  // storage keeps it valid after the call.
  static json none;
  return none;
}

// Starts at the first root object whatever the path's first part says, then goes down one child
// per name. For "Level/Waypoints/P9", rest is "Waypoints/P9": "Waypoints" is found with at 0 and
// slash 9, then "P9" with at 10 and slash set to the size, 12, and at = 13 ends the loop. The
// result refers into `level`, so writing to it edits the document.
json& Object(json& level, const std::string& path) {
  json* o = &level["objects"][0];
  std::string rest = path.substr(path.find('/') + 1);  // below "Level"
  for (std::size_t at = 0; at <= rest.size();) {
    std::size_t slash = rest.find('/', at);
    if (slash == std::string::npos) slash = rest.size();
    o = &Child(*o, rest.substr(at, slash - at));
    at = slash + 1;
  }
  return *o;
}

std::string Joined(const SceneCheckResult& r) {
  std::string s;
  for (const auto& e : r.errors) s += e + "\n";
  return s;
}

TEST(SceneCheck, ShippedLevelPasses) {
  SceneCheckResult r = CheckSceneAt(kContent, kLevel.string());
  ASSERT_TRUE(r.ok()) << Joined(r);
  EXPECT_TRUE(r.hasLevel);
  // These counts belong to the shipped level, so adding or removing waypoints, patrol edges or
  // spawn points there means updating them.
  EXPECT_NE(r.summary.find("23 waypoints on the mesh"), std::string::npos) << r.summary;
  EXPECT_NE(r.summary.find("27 patrol edges walkable"), std::string::npos) << r.summary;
  EXPECT_NE(r.summary.find("67 spawn points reachable"), std::string::npos) << r.summary;
}

TEST(SceneCheck, SceneWithoutLevelPasses) {
  SceneCheckResult r = CheckSceneAt(fs::path(KURAYAMI_SOURCE_DIR) / "tests" / "content", "LightingTest");
  EXPECT_TRUE(r.ok()) << Joined(r);
  EXPECT_FALSE(r.hasLevel);
}

TEST(SceneCheck, SceneThatDoesNotLoadFails) {
  SceneCheckResult r = CheckSceneAt(kContent, "NoSuchScene");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_NE(r.errors[0].find("NoSuchScene"), std::string::npos);
}

// The shipped level, broken in one way each; the checker names the object.
struct BrokenCase {
  const char* name;
  std::function<void(json&)> breakIt;
  const char* object;  // path named by the error
  // Matched as a substring, so it may stop mid-name: the shoe locker case leaves its quote open to
  // accept any object whose path starts that way.
  const char* what;    // and part of what it says
};

// Sets the height to 0 as well; a case that needs another height writes the position itself.
void Move(json& o, double x, double z) { o["position"] = {x, 0, z}; }

const BrokenCase kCases[] = {
    {"waypoint outside the building", [](json& l) { Move(Object(l, "Level/Waypoints/P9"), 0, 30); },
     "Level/Waypoints/P9", "not on the navigation mesh"},
    {"waypoint inside a bed", [](json& l) { Move(Object(l, "Level/Waypoints/P3"), 1.1, 12.9); },
     "Level/Waypoints/P3", "not on the navigation mesh"},
    {"kitchen doorway walled up",
     [](json& l) {
       json wall = {{"name", "Plug"},
                    {"use", "LvWall"},
                    {"position", {14, 1.5, -4.5}},
                    {"components",
                     {{{"type", "MeshShape"}, {"size", {0.4, 3, 1.6}}}, {{"type", "BoxCollider"}, {"size", {0.4, 3, 1.6}}}}}};
       l["objects"][0]["children"].push_back(wall);
     },
     "Level/Waypoints/P21", "patrol edge 21-22"},
    {"beds low enough to step onto",
     [](json& l) {
       // Editing the template changes each bed built from it. A box 0.3 high centred at 0.15 has
       // its top at 0.3.
       json& frame = Child(l["templates"]["LvBed"], "Frame");
       frame["position"] = {0, 0.15, 0};
       for (auto& c : frame["components"])
         if (c.contains("size")) c["size"] = {0.9, 0.3, 2.0};
     },
     "Level", "the navigation mesh climbs to"},
    {"spawn point behind a wall", [](json& l) { Move(Object(l, "Level/Spawns/Red (0)"), 19, 6); },
     "Level/Spawns/Red (0)", "not on the navigation mesh"},
    {"spawn point inside the shoe lockers",
     [](json& l) { Object(l, "Level/Spawns/Blue (3)")["position"] = {-4, 0.05, -5.6}; }, "Level/Spawns/Blue (3)",
     "is inside 'Level/Rooms/Hall/ShoeLockersW"},
    {"spawn point walled in",
     [](json& l) {
       // A closed cubicle around the point, with room for an item inside.
       const json at = Object(l, "Level/Spawns/Red (7)")["position"];
       const double x = at[0], z = at[2];
       // Each row is x offset, z offset, x size, z size. Walls 0.1 thick centred 0.5 away leave
       // 0.9 clear inside, and their 1.1 length reaches 0.55 each way, to the outer faces, so the
       // corners close.
       const double sides[4][4] = {{0.5, 0, 0.1, 1.1}, {-0.5, 0, 0.1, 1.1}, {0, 0.5, 1.1, 0.1}, {0, -0.5, 1.1, 0.1}};
       for (int i = 0; i < 4; ++i) {
         const auto& w = sides[i];
         json wall = {{"name", "Cubicle" + std::to_string(i)},
                      {"use", "LvWall"},
                      {"position", {x + w[0], 1.5, z + w[1]}},
                      {"components",
                       {{{"type", "MeshShape"}, {"size", {w[2], 3, w[3]}}}, {{"type", "BoxCollider"}, {"size", {w[2], 3, w[3]}}}}}};
         l["objects"][0]["children"].push_back(wall);
       }
     },
     "Level/Spawns/Red (7)", "cannot be seen"},
    {"spawn point in mid-air", [](json& l) { Object(l, "Level/Spawns/Red (5)")["position"][1] = 1.2; },
     "Level/Spawns/Red (5)", "stands on nothing"},
    {"room marker that puts room 3's point in room 4", [](json& l) { Move(Object(l, "Level/RoomMarkers/M5"), 6, 10); },
     "Level/Waypoints/P3", "room point 3 lies in room 4"},
    {"missing spawn point",
     [](json& l) { Object(l, "Level/Spawns")["children"].erase(32); }, "Level/Spawns/Blue (32)", "missing"},
    {"door off layer 0", [](json& l) { Object(l, "Level/Rooms/DormWest/SouthDoor/Door")["layer"] = 2; },
     "Level/Rooms/DormWest/SouthDoor/Door", "layer 2"},
    // Broken in the stall's template: the error names each stall's own curtain.
    {"curtain without its tag", [](json& l) { Child(l["templates"]["LvShowerStallBlue"], "Curtain").erase("tag"); },
     "Level/Rooms/Showers/BoyStall1/Curtain", "expected 'ShowerCurtain'"},
    // An open leaf is cut out of the mesh; one that cuts away the hall
    // shows only once the doors are open.
    {"door whose open leaf cuts the hall away",
     [](json& l) {
       for (auto& c : Object(l, "Level/Rooms/DormWest/SouthDoor/Door")["components"])
         if (c["type"] == "NavObstacle") c["size"] = {30, 2, 30};
     },
     "Level/Waypoints/P14", "not on the navigation mesh with every door open"},
    // A lintel reaching past its opening lies in the plane of the wall
    // beside it: the ladder-like flicker where wall pieces meet.
    {"lintel overlapping the wall beside it",
     [](json& l) {
       for (auto& c : Object(l, "Level/Walls/S_1")["components"])
         if (c.contains("size")) c["size"] = {2.4, 0.8, 0.2};
     },
     "Level/Walls/S_0", "lies in the plane of a face of 'Level/Walls/S_1'"},
    {"exit door without its tag", [](json& l) { Object(l, "Level/ExitDoor").erase("tag"); }, "Level/ExitDoor",
     "expected 'Exit'"},
};

// GoogleTest accepts only letters, digits and underscores in a parameter's name, so "door off
// layer 0" becomes "door_off_layer_0". Case names must stay distinct after this, since the
// temporary file is named from the result too.
std::string CaseName(const testing::TestParamInfo<BrokenCase>& p) {
  std::string n;
  for (char ch : std::string(p.param.name)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return n;
}

class BrokenLevel : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenLevel, FailsNamingTheObject) {
  const BrokenCase& c = GetParam();
  json level = ReadLevel();
  c.breakIt(level);
  // One file per case: ctest runs the cases side by side.
  fs::path file = fs::path(testing::TempDir()) / ("scenecheck_" + CaseName({c, 0}) + ".json");
  // The unnamed stream closes at the end of this statement, so the file is written out before the
  // checker opens it.
  std::ofstream(file) << level.dump();
  SceneCheckResult r = CheckSceneAt(kContent, file.string());
  ASSERT_FALSE(r.ok()) << c.name;
  bool found = false;
  // All three must hold for the same error. The closing quote keeps P2 from matching P21, and
  // rfind from position 0 is a starts-with test.
  for (const auto& e : r.errors)
    found |= e.find(std::string("object '") + c.object + "'") != std::string::npos &&
             e.find(c.what) != std::string::npos && e.rfind(file.string(), 0) == 0;
  EXPECT_TRUE(found) << c.name << ": no error on " << c.object << " saying '" << c.what << "' in:\n" << Joined(r);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenLevel, testing::ValuesIn(kCases), CaseName);

}  // namespace
}  // namespace ky
