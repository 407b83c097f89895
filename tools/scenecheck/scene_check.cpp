/*
 * Loads a scene in a headless app, runs one frame and checks the level's objects, then opens the
 * doors, runs two more seconds and repeats the walking checks on the same live scene. Problems are
 * gathered as lines of text, so one run can report several, and each names the file that declared
 * the object's root. The Checker looks up the level's numbered points first and keeps null for a
 * missing one, which later steps skip. The second pass starts only after a first pass without
 * errors, since opening the doors changes the scene for good.
 */
#include "scene_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "game/core/player.h"
#include "game/creature/creature.h"
#include "game/creature/patrol_graph.h"
#include "game/interaction/door.h"
#include "game/interaction/shokusenki.h"
#include "game/interaction/shower_curtain.h"
#include "game/interaction/slide_door.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/geometry/mesh_shape.h"
#include "platform/nav/nav_obstacle.h"
#include "platform/nav/nav_surface.h"
#include "platform/nav/nav_world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/mesh_renderer.h"

namespace ky {

// Only the part before the first '/' is looked up: "Level/Waypoints/P3" asks for "Level". A path
// without '/' is used whole, and a root that no file was recorded for falls back to the scene
// file.
const std::string& SceneSources::FileOf(const std::string& path) const {
  auto it = roots.find(path.substr(0, path.find('/')));
  return it == roots.end() ? sceneFile : it->second;
}

namespace {

// Includes are followed before the file's own objects are recorded, and emplace keeps an existing
// entry. A root name found in both is therefore credited to the included file.
void ReadSources(const std::filesystem::path& file, const std::string& shownAs, SceneSources& out, int depth) {
  std::ifstream in(file);
  if (!in || depth > 16) return;  // the loader has already reported unreadable files and cycles
  // With exceptions turned off, a syntax error gives a discarded value, which the next line tests
  // for.
  auto doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return;
  if (auto inc = doc.find("include"); inc != doc.end() && inc->is_array())
    for (const auto& i : *inc)
      if (i.is_string()) {
        // Two paths go down side by side: the one to open and the one to print. If
        // "content/scenes/a.json" includes "parts/b.json", the printed name becomes
        // "content/scenes/parts/b.json", wherever the real folder is.
        std::filesystem::path shown = std::filesystem::path(shownAs).parent_path() / i.get<std::string>();
        ReadSources(file.parent_path() / i.get<std::string>(), shown.generic_string(), out, depth + 1);
      }
  if (auto objs = doc.find("objects"); objs != doc.end() && objs->is_array())
    for (const auto& o : *objs)
      if (o.is_object() && o.contains("name") && o["name"].is_string())
        out.roots.emplace(o["name"].get<std::string>(), shownAs);
}

}  // namespace

// `sceneFile` is set before the walk because it is the answer for roots that the walk does not
// record.
SceneSources ReadSceneSources(const std::filesystem::path& file, const std::string& shownAs) {
  SceneSources s;
  s.sceneFile = shownAs;
  ReadSources(file, shownAs, s, 0);
  return s;
}

namespace {

// These are counts, not highest indices: the names run from Blue (0) to Blue (32) and from Red (0)
// to Red (33), 67 children in all.
constexpr int kBlueSpawns = 33;
constexpr int kRedSpawns = 34;
constexpr const char* kSpawns = "Level/Spawns";
// The player as the spawn point rule sees them: eye heights standing and
// crouched, and the hand's reach (the interaction ray), a little short.
constexpr float kEyeHeight = 1.6f;
constexpr float kCrouchedEyeHeight = 0.85f;
constexpr float kHandReach = 2.1f;
// Ceilings and loose decoration, the items among them.
constexpr int kDecorationLayer = 8;

// Serves for one call of Run, which sets `level_` and `nav_` for the other methods and moves the
// result out at the end. The scene and the sources are borrowed and must outlive it.
class Checker {
 public:
  // `doorsOpen` tells which pass this is and opens nothing. The suffix is empty in the first pass,
  // so both passes can share their message formats.
  Checker(Scene& scene, const SceneSources& sources, bool doorsOpen)
      : scene_(scene), sources_(sources), open_(doorsOpen), suffix_(doorsOpen ? " with every door open" : "") {}

  SceneCheckResult Run() {
    level_ = scene_.Find("Level");
    // A scene without a level is no failure: it gets a summary and no errors, and CheckSceneAt
    // sees from `hasLevel` that there is nothing to repeat.
    if (!level_) {
      result_.summary = fmt::format("{}: no level, nothing to check", scene_.name());
      return std::move(result_);
    }
    result_.hasLevel = true;
    nav_ = scene_.GetSystem<NavWorld>();
    if (!level_->GetComponent<NavSurface>()) Fail(*level_, "has no NavSurface: the level's navigation mesh is never baked");
    // The run goes on without a mesh so that the other problems are still listed; the steps that
    // use `nav_` test it again first.
    if (!nav_ || !nav_->ready()) Fail(*level_, "no navigation mesh was baked");

    // In these lists the index equals the number in the object's name, even with gaps, because a
    // missing object leaves a null in its place.
    std::vector<GameObject*> points = Numbered("Level/Waypoints", "P", kWaypointCount);
    std::vector<GameObject*> markers = Numbered("Level/RoomMarkers", "M", kRoomMarkerCount);
    std::vector<GameObject*> blue = SpawnPoints("Blue", kBlueSpawns);
    std::vector<GameObject*> red = SpawnPoints("Red", kRedSpawns);
    // Both groups share one parent, so the count is checked once for the two together. It catches
    // extras that the lookup by name passes over, such as a Blue (33).
    if (GameObject* spawns = scene_.Find(kSpawns);
        spawns && static_cast<int>(spawns->childCount()) != kBlueSpawns + kRedSpawns)
      Fail(*spawns, fmt::format("has {} children, expected exactly {} (Blue (0)-Blue ({}), Red (0)-Red ({}))",
                                spawns->childCount(), kBlueSpawns + kRedSpawns, kBlueSpawns - 1, kRedSpawns - 1));
    GameObject* start = Required("Level/PlayerStart", "");
    // The open-door pass ends here, after the lookups and the walking checks; the rules below are
    // judged in the first pass only.
    if (open_) {
      CheckWays(points, blue, red, start);
      if (result_.errors.empty()) result_.summary = fmt::format("{}: ways ok{}", scene_.name(), suffix_);
      return std::move(result_);
    }
    Required("Level/CreatureStart", "");
    Required("Level/Box", "");
    Required("Level/TVSpot", "");
    Required("Level/Stone", "Goishi");
    if (GameObject* exit = Required("Level/ExitDoor", "Exit"))
      if (!exit->GetComponent<Collider>()) Fail(*exit, "has no collider: the hand control cannot reach the exit");

    // CheckMarkers and the room test read the position of each marker without a null test, so one
    // missing marker turns both off.
    bool haveMarkers = Complete(markers);
    if (haveMarkers) CheckMarkers(markers);
    bool navOk = nav_ && nav_->ready();
    int inRoom = 0;
    if (haveMarkers) {
      std::array<Vec3, kRoomMarkerCount> m{};
      for (int k = 0; k < kRoomMarkerCount; ++k) m[k] = markers[k]->transform().position();
      // The first seven waypoints double as room points: P3 must lie in room 3 as PlayerRoom works
      // it out from the marker positions.
      for (int r = 0; r <= 6 && r < static_cast<int>(points.size()); ++r) {
        if (!points[r]) continue;
        int got = PlayerRoom(points[r]->transform().position(), m);
        if (got == r)
          ++inRoom;
        else
          Fail(*points[r], fmt::format("room point {} lies in room {} by the room markers", r, got));
      }
    }
    Ways w = CheckWays(points, blue, red, start);
    // Judging a spot needs a place to walk from. Without a start these checks are left out, and
    // the missing start has been reported above.
    if (start) {
      for (GameObject* sp : blue)
        if (sp) CheckItemSpot(*sp, *start);
      for (GameObject* sp : red)
        if (sp) CheckItemSpot(*sp, *start);
    }
    // A plain Find is enough here, as Required has already reported a missing creature start.
    // OnMesh uses `nav_` unchecked, hence `navOk`.
    if (GameObject* cs = scene_.Find("Level/CreatureStart"); cs && navOk) {
      Vec3 at;
      OnMesh(*cs, at, "creature start");
    }
    int fixtures = CheckFixtures();
    CheckCoplanarFaces();
    CheckPlayers();
    CheckCreature(points, markers);
    if (result_.errors.empty())
      result_.summary = fmt::format(
          "{}: level ok: {} waypoints on the mesh, {} room points in their rooms, {} patrol edges walkable, "
          "{} spawn points reachable, {} fixtures, {} objects",
          scene_.name(), w.onMesh, inRoom, w.edges, w.reachable, fixtures, scene_.objects().size());
    return std::move(result_);
  }

 private:
  // Counts of what passed, used only in the summary line; what failed goes straight into
  // `result_`.
  struct Ways {
    int onMesh = 0, edges = 0, reachable = 0;
  };

  // Waypoints and spawn points on the mesh, each patrol edge walkable and
  // each spawn point reachable from the player's start.
  Ways CheckWays(const std::vector<GameObject*>& points, const std::vector<GameObject*>& blue,
                 const std::vector<GameObject*>& red, GameObject* start) {
    Ways w;
    // Run has already reported the missing mesh, so the zero counts are returned without another
    // error.
    if (!nav_ || !nav_->ready()) return w;
    std::vector<Vec3> snapped(points.size());
    // Marks which entries of `snapped` hold a real mesh position; the others must not be used as
    // path ends.
    std::vector<bool> placed(points.size(), false);
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (!points[i]) continue;
      placed[i] = OnMesh(*points[i], snapped[i], "waypoint");
      w.onMesh += placed[i];
    }
    for (auto [a, b] : PatrolEdges()) {
      // An end that is off the mesh or missing has its own error already, and a second one for
      // each of its edges would only bury it.
      if (!placed[a] || !placed[b]) continue;
      NavPath path;
      // The path runs between the snapped positions, not the objects' own, and only a complete one
      // counts. A partial path still has an end, from which the message tells how wide the gap is.
      NavPathStatus st = nav_->CalculatePath(snapped[a], snapped[b], path);
      if (st == NavPathStatus::Complete)
        ++w.edges;
      else
        Fail(*points[a], fmt::format("patrol edge {}-{}: no walkable way to '{}'{} ({} path ends {:.2f} m short)", a,
                                     b, points[b]->path(), suffix_, st == NavPathStatus::Partial ? "partial" : "no",
                                     Distance(path, snapped[b])));
    }
    Vec3 from{};
    bool startOk = start && OnMesh(*start, from, "player start");
    for (auto* group : {&blue, &red})
      for (GameObject* s : *group) {
        Vec3 at;
        // The order matters: OnMesh comes before the test of `startOk`, so a spawn point off the
        // mesh is reported even when the start is unusable.
        if (!s || !OnMesh(*s, at, "spawn point") || !startOk) continue;
        NavPath path;
        if (nav_->CalculatePath(from, at, path) == NavPathStatus::Complete)
          ++w.reachable;
        else
          Fail(*s, fmt::format("cannot be reached from '{}' on the navigation mesh{}", start->path(), suffix_));
      }
    // Has to wait for a start on the mesh, since both the height and the reachability are measured
    // from it.
    if (startOk) CheckRaised(from);
    return w;
  }

  // An item put on a spawn point must lie where a player can find it and
  // take it: on the floor or on a furniture top (not in mid-air), not
  // inside a wall or a piece of furniture, and in plain view of a place
  // the player can walk to, within the hand's reach, standing or crouched.
  // Colliders on the decoration layer (the items' own, ceilings) do not
  // count: an item never hides another.
  void CheckItemSpot(GameObject& spot, GameObject& start) {
    auto* physics = scene_.GetSystem<PhysicsWorld>();
    if (!physics || !nav_ || !nav_->ready()) return;
    // Takes bit 8 out of the default layers, so neither items nor ceilings can hold up, enclose or
    // hide the spot.
    constexpr std::uint32_t kMask = kDefaultRaycastLayers & ~(1u << kDecorationLayer);
    const Vec3 p = spot.transform().position();
    RaycastHit under;
    // The ray starts 0.3 m above the spot and is 0.45 m long, so it ends 0.15 m below it. A spot
    // 0.1 m above a table top passes, one 0.2 m above it fails. Starting higher also finds the
    // surface when the spot is sunk a little into it.
    if (!physics->Raycast(p + Vec3(0, 0.3f, 0), Vec3(0, -1, 0), under, 0.45f, kMask)) {
      Fail(spot, fmt::format("spawn point at ({:.2f}, {:.2f}, {:.2f}) stands on nothing: an item there would float",
                             p.x, p.y, p.z));
      return;
    }
    Collider* inside[4];
    // The sphere spans 0.04 to 0.16 m above the spot, which keeps it clear of the surface the spot
    // rests on. The array takes up to four colliders, but only the first is named.
    if (int n = physics->OverlapSphere(p + Vec3(0, 0.1f, 0), 0.06f, inside, 4, kMask); n > 0) {
      Fail(spot, fmt::format("spawn point is inside '{}': an item there could be neither seen nor taken",
                             inside[0]->gameObject().path()));
      return;
    }
    Vec3 from{};
    // Nothing is reported here because CheckWays has already complained about a start that is off
    // the mesh.
    if (!nav_->SamplePosition(start.transform().position(), kOnMeshDistance, from)) return;
    const Vec3 target = p + Vec3(0, 0.06f, 0);
    // Tries four rings of 16 directions, 22.5 degrees apart: 64 places with two eye heights each.
    // The first clear view ends the search, so a spot is reported only when all of them fail.
    for (float r : {0.5f, 0.8f, 1.1f, 1.4f})
      for (int k = 0; k < 16; ++k) {
        const float a = glm::radians(22.5f * static_cast<float>(k));
        Vec3 stand;
        if (!nav_->SamplePosition(p + Vec3(std::sin(a) * r, 0, std::cos(a) * r), 0.2f, stand)) continue;
        // Being on the mesh is not enough: the top of a bed may have a mesh of its own that the
        // player has no way onto.
        if (!nav_->IsReachable(from, stand)) continue;
        for (float eye : {kEyeHeight, kCrouchedEyeHeight}) {
          const Vec3 e = stand + Vec3(0, eye, 0);
          const Vec3 d = target - e;
          const float len = glm::length(d);
          RaycastHit hit;
          // From 1.4 m away on level floor, a standing eye is 1.6 - 0.06 = 1.54 m above the
          // target, and the distance is about 2.08 m, just within the 2.1 m reach. The ray stops
          // at the target, so things behind it do not count, and the target's 0.06 m lift keeps it
          // off the surface below.
          if (len <= kHandReach && !physics->Raycast(e, d / len, hit, len, kMask)) return;
        }
      }
    Fail(spot, fmt::format("spawn point cannot be seen within the hand's reach ({} m) from anywhere the player can "
                           "walk to",
                           kHandReach));
  }

  // The level has one floor: a walkable surface above it that the agent can
  // reach is furniture it would climb onto (a step lower than its climb).
  // Raised islands nobody can reach (the tops of beds and tables) are fine.
  void CheckRaised(Vec3 from) {
    constexpr float kRaised = 0.3f;
    std::vector<NavDebugLine> lines;
    // The mesh's debug lines serve as samples of its surface: the midpoint of each line is tested
    // for height and reachability.
    nav_->AppendDebugLines(lines, kNavDebugMesh);
    std::set<std::pair<int, int>> reported;
    for (const auto& l : lines) {
      Vec3 m = (l.a + l.b) * 0.5f;
      if (m.y - from.y < kRaised) continue;
      // Reports are thinned to one per square metre. Rounding down, not towards zero, keeps x =
      // -0.5 and x = 0.5 in different cells.
      std::pair<int, int> cell{static_cast<int>(std::floor(m.x)), static_cast<int>(std::floor(m.z))};
      // An unreachable midpoint does not mark its cell, so another line in the same square metre
      // can still be reported.
      if (reported.count(cell) || !nav_->IsReachable(from, m)) continue;
      reported.insert(cell);
      Fail(*level_, fmt::format("the navigation mesh climbs to ({:.2f}, {:.2f}, {:.2f}), {:.2f} m above the start{}: "
                                "make what stands there taller than the agent's climb or keep it out of the bake",
                                m.x, m.y, m.z, m.y - from.y, suffix_));
      // Five places are enough to find the furniture; a large raised area would otherwise flood
      // the output.
      if (reported.size() >= 5) return;
    }
  }

  void Fail(const GameObject& o, const std::string& what) {
    std::string path = o.path();
    result_.errors.push_back(fmt::format("{}: object '{}': {}", sources_.FileOf(path), path, what));
  }
  // For objects that do not exist: the expected path stands in for the object and still leads to a
  // file through its root.
  void FailPath(const std::string& path, const std::string& what) {
    result_.errors.push_back(fmt::format("{}: object '{}': {}", sources_.FileOf(path), path, what));
  }

  static float Distance(const NavPath& p, Vec3 to) {
    // With no corners there is no end to measure from; the -1 appears in the message as it is.
    if (p.corners.empty()) return -1;
    Vec3 d = p.corners.back() - to;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  }

  // The children "<prefix>0" ... of `parent`, exactly `count` of them.
  std::vector<GameObject*> Numbered(const std::string& parentPath, const std::string& prefix, int count) {
    // Starts full of nulls and keeps its length on each way out, so callers can index it by number
    // without a size check.
    std::vector<GameObject*> out(count, nullptr);
    GameObject* parent = scene_.Find(parentPath);
    if (!parent) {
      FailPath(parentPath, fmt::format("missing: the level needs {} objects {}0-{}{} under it", count, prefix,
                                       prefix, count - 1));
      return out;
    }
    for (int i = 0; i < count; ++i) {
      out[i] = parent->FindChild(prefix + std::to_string(i));
      if (!out[i]) FailPath(parentPath + "/" + prefix + std::to_string(i), "missing");
    }
    // A missing child without an extra one gives two errors, one for its name and one for the
    // count. The count is what reveals objects beyond the expected names.
    if (static_cast<int>(parent->childCount()) != count)
      Fail(*parent, fmt::format("has {} children, expected exactly {} ({}0-{}{})", parent->childCount(), count,
                                prefix, prefix, count - 1));
    return out;
  }

  // The spawn points of one group, "<group> (0)" ... , direct children of
  // one object, where the item placement looks for them.
  std::vector<GameObject*> SpawnPoints(const std::string& group, int count) {
    std::vector<GameObject*> out(count, nullptr);
    GameObject* parent = scene_.Find(kSpawns);
    if (!parent) {
      // Run calls this once for each colour, and only the Blue call reports the missing parent, so
      // the error appears once.
      if (group == "Blue") FailPath(kSpawns, "missing: the level needs its spawn points under it");
      return out;
    }
    for (int i = 0; i < count; ++i) {
      std::string name = fmt::format("{} ({})", group, i);
      out[i] = parent->FindChild(name);
      if (!out[i]) FailPath(std::string(kSpawns) + "/" + name, "missing");
    }
    return out;
  }

  static bool Complete(const std::vector<GameObject*>& v) {
    for (auto* o : v)
      if (!o) return false;
    return true;
  }

  // A wrong tag is reported but the object is still returned, so the caller can go on checking it.
  // An empty `tag` accepts whatever the object has.
  GameObject* Required(const std::string& path, const std::string& tag) {
    GameObject* o = scene_.Find(path);
    if (!o)
      FailPath(path, "missing");
    else if (!tag.empty() && !o->CompareTag(tag))
      Fail(*o, fmt::format("has tag '{}', expected '{}'", o->tag(), tag));
    return o;
  }

  // On success `out` is the position snapped to the mesh, which path queries should start from. On
  // failure it may have been written all the same, so callers must go by the return value. `nav_`
  // has to be ready.
  bool OnMesh(const GameObject& o, Vec3& out, const char* what) {
    Vec3 p = o.transform().position();
    if (nav_->SamplePosition(p, kOnMeshDistance, out)) {
      // The sideways distance is held to the limit separately, leaving the height to
      // SamplePosition.
      Vec3 d = out - p;
      if (d.x * d.x + d.z * d.z <= kOnMeshDistance * kOnMeshDistance) return true;
    }
    Fail(o, fmt::format("{} at ({:.2f}, {:.2f}, {:.2f}) is not on the navigation mesh{} (nothing within {} m)", what,
                        p.x, p.y, p.z, suffix_, kOnMeshDistance));
    return false;
  }

  // The rule boxes of rooms 3 and 4 must be real boxes side by side.
  void CheckMarkers(const std::vector<GameObject*>& m) {
    auto x = [&](int k) { return m[k]->transform().position().x; };
    auto z = [&](int k) { return m[k]->transform().position().z; };
    // Both rooms meet at marker 5. With it at x = 0, z = 0, marker 3 needs positive x and z, and
    // marker 4 negative x and positive z; equal coordinates fail too, as the box would have no
    // width.
    if (!(x(5) < x(3) && z(5) < z(3)))
      Fail(*m[3], "room 3 is empty: marker 3 must lie at larger x and z than marker 5");
    if (!(x(4) < x(5) && z(5) < z(4)))
      Fail(*m[4], "room 4 is empty: marker 4 must lie at smaller x and larger z than marker 5");
  }

  // The patrol graph's edges, read off the game's own choice of next point
  // over every reached point, previous point, room and side of the player.
  static std::set<std::pair<int, int>> PatrolEdges() {
    // The edges come from calling NextPoint itself, so a change to the patrol rules reaches this
    // check without a second table to maintain.
    std::set<std::pair<int, int>> edges;
    // The fixed seed makes the same choices come up in each run.
    Random random(1);
    const Vec3 sides[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int p = 0; p < kWaypointCount; ++p)
      for (int q = -1; q < kWaypointCount; ++q)
        for (int room = 0; room <= 6; ++room)
          for (Vec3 v : sides) {
            NextPointChoice c = NextPoint(p, q, room, v, random);
            // The smaller index goes first, so 2 to 5 and 5 to 2 are one edge. A negative answer
            // or staying put is no edge.
            if (c.next >= 0 && c.next != p) edges.emplace(std::min(p, c.next), std::max(p, c.next));
          }
    return edges;
  }

  static bool UnderExit(const GameObject& o) {
    // Starts at the parent: an object that carries the tag itself is not under the exit on that
    // account.
    for (GameObject* a = o.parent(); a; a = a->parent())
      if (a->CompareTag("Exit")) return true;
    return false;
  }

  // Openable fixtures: the tag the interaction ray reads and a collider on
  // the same object; those the creature opens on layer 0 (its door and
  // sight rays see nothing else); hinged leaves with their obstacle.
  int CheckFixtures() {
    int n = 0;
    for (auto& up : scene_.objects()) {
      GameObject& o = *up;
      const char* kind = nullptr;
      bool creatureOpens = true, carves = false;
      // The first matching component decides the kind, so an object with several of them is judged
      // as one fixture only.
      if (o.GetComponent<Door>()) {
        kind = "Door";
        carves = true;
      } else if (o.GetComponent<DoubleDoor>()) {
        kind = "DoubleDoor";
        carves = true;
      } else if (o.GetComponent<SlideDoor>()) {
        kind = "SlideDoor";
      } else if (o.GetComponent<ShowerCurtain>()) {
        kind = "ShowerCurtain";
      } else if (auto* s = o.GetComponent<Shokusenki>(); s && s->animator) {
        kind = "Shokusenki";
        // Its layer is not checked, as it is not among the fixtures the creature opens.
        creatureOpens = false;
      }
      // A Shokusenki without an animator also ends up with no kind and is left out of the count.
      if (!kind) continue;
      ++n;
      if (carves && !o.GetComponent<NavObstacle>())
        Fail(o, fmt::format("{} has no NavObstacle: an open leaf would not be cut out of the navigation mesh", kind));
      // The exit's leaves are opened by the clear sequence only; the frame
      // tagged "Exit" takes the hand control.
      if (std::string_view(kind) == "DoubleDoor" && UnderExit(o) && !o.GetComponent<Collider>()) continue;
      // `kind` is both the word in the messages and the tag expected on the object, so its
      // spelling is part of the rule.
      if (!o.CompareTag(kind)) Fail(o, fmt::format("{} has tag '{}', expected '{}'", kind, o.tag(), kind));
      // The layer matters only once there is a collider to hit, so at most one of these two errors
      // is given.
      if (!o.GetComponent<Collider>()) {
        Fail(o, fmt::format("{} has no collider on its own object: no ray can reach it", kind));
      } else if (creatureOpens && o.layer() != 0) {
        Fail(o, fmt::format("{}'s collider is on layer {}: the creature's door and sight rays see layer 0 only", kind,
                            o.layer()));
      }
    }
    return n;
  }

  // Two drawn faces of different objects in one plane, facing the same way
  // and overlapping, fight over the depth buffer: the ladder-like flicker
  // where wall pieces meet. Faces of opposite sides (boxes touching back to
  // back) hide each other and are fine.
  void CheckCoplanarFaces() {
    constexpr float kPlaneTolerance = 0.001f;  // metres between the planes
    constexpr float kMinOverlap = 1e-3f;       // square metres (10 cm²): less is not a pixel
    struct Face {
      const GameObject* object;
      Vec3 a, b, c;
      float d;  // the plane's offset along the normal
    };
    // Grouping triangles by direction limits the comparisons to parallel faces. The key is the
    // normal in thousandths: a floor facing up has {0, 1000, 0}.
    std::map<std::array<int, 3>, std::vector<Face>> byNormal;
    std::vector<MeshShape*> shapes;
    level_->GetComponentsInChildren(shapes);
    for (MeshShape* shape : shapes) {
      const GameObject& o = shape->gameObject();
      auto* renderer = o.GetComponent<MeshRenderer>();
      // What is not drawn cannot flicker.
      if (!renderer || !renderer->enabled() || !shape->enabled()) continue;
      const MeshData& m = shape->mesh();
      const Mat4 world = o.transform().localToWorld();
      for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vec3 a = Vec3(world * Vec4(m.positions[m.indices[i]], 1));
        Vec3 b = Vec3(world * Vec4(m.positions[m.indices[i + 1]], 1));
        Vec3 c = Vec3(world * Vec4(m.positions[m.indices[i + 2]], 1));
        Vec3 n = glm::cross(b - a, c - a);
        float len = glm::length(n);
        // The length of the cross product is twice the triangle's area. A triangle with next to
        // none has no usable normal, and dividing by it would spoil the key.
        if (len < 1e-8f) continue;
        n /= len;
        // lround rounds halves away from zero, so opposite normals get exactly negated keys, which
        // the lookup of facing surfaces depends on.
        std::array<int, 3> key{static_cast<int>(std::lround(n.x * 1000)), static_cast<int>(std::lround(n.y * 1000)),
                               static_cast<int>(std::lround(n.z * 1000))};
        byNormal[key].push_back({&o, a, b, c, glm::dot(n, a)});
      }
    }
    // Sorted by plane offset, the faces within the tolerance follow one another, and the search
    // for partners can stop at the first that is too far.
    for (auto& [key, faces] : byNormal)
      std::sort(faces.begin(), faces.end(), [](const Face& x, const Face& y) { return x.d < y.d; });
    // A face pressed against an opposite face of another object (a wall's
    // foot on the floor, a headboard against the wall) is never seen, so it
    // cannot flicker either.
    auto hidden = [&](const Face& f, const std::array<int, 3>& key, Vec3 n) {
      auto it = byNormal.find({-key[0], -key[1], -key[2]});
      if (it == byNormal.end()) return false;
      const float area = 0.5f * glm::length(glm::cross(f.b - f.a, f.c - f.a));
      float covered = 0;
      for (const Face& g : it->second) {
        // Opposite normals give offsets of opposite sign. A wall's foot at height 2 facing down
        // has -2 and the floor under it facing up has 2, so a sum near zero means the same plane.
        if (g.object == f.object || std::abs(g.d + f.d) > kPlaneTolerance) continue;
        covered += OverlapArea(f, g, n);
        // One face may be covered by several triangles, as a rectangle consists of two, so their
        // shares are added up. The last percent allows for rounding and for lost slivers.
        if (covered >= area * 0.99f) return true;
      }
      return false;
    };
    std::set<std::pair<const GameObject*, const GameObject*>> reported;
    for (auto& [key, faces] : byNormal) {
      // Rebuilt from the rounded key, so one normal serves for the whole group; it needs
      // normalising again after the rounding.
      const Vec3 n = glm::normalize(Vec3(key[0], key[1], key[2]));
      for (std::size_t i = 0; i < faces.size(); ++i)
        for (std::size_t j = i + 1; j < faces.size() && faces[j].d - faces[i].d <= kPlaneTolerance; ++j) {
          const Face &f = faces[i], &g = faces[j];
          if (f.object == g.object) continue;
          // Ordering the two addresses makes A with B the same entry as B with A. Two objects are
          // then reported once, however many triangles they share.
          auto pair = std::minmax(f.object, g.object);
          if (reported.count(pair)) continue;
          float area = OverlapArea(f, g, n);
          // The cheap area test comes first, because `hidden` searches the whole opposite group.
          // One hidden face is enough to rule out flicker.
          if (area < kMinOverlap || hidden(f, key, n) || hidden(g, key, n)) continue;
          reported.insert(pair);
          // Named in path order, so the same fault reads the same every run.
          const Face& first = f.object->path() < g.object->path() ? f : g;
          const Face& second = &first == &f ? g : f;
          Vec3 at = (first.a + first.b + first.c) / 3.0f;
          Fail(*first.object, fmt::format("a face near ({:.2f}, {:.2f}, {:.2f}) lies in the plane of a face of '{}' and "
                                      "overlaps it by {:.4f} m²: the two flicker (z-fighting); shorten one piece or "
                                      "move it off the other's plane",
                                      at.x, at.y, at.z, second.object->path(), area));
          if (reported.size() >= 10) return;
        }
    }
  }

  // The area common to two triangles of one plane (normal n), by clipping
  // one with the other in the plane's 2D coordinates.
  template <class F>
  static float OverlapArea(const F& f, const F& g, Vec3 n) {
    // The helper axis must not be nearly parallel to the normal, or the cross product would shrink
    // towards zero. A normal along x therefore uses the y axis.
    Vec3 u = std::abs(n.x) < 0.9f ? glm::normalize(glm::cross(n, Vec3(1, 0, 0)))
                                  : glm::normalize(glm::cross(n, Vec3(0, 1, 0)));
    Vec3 v = glm::cross(n, u);
    auto flat = [&](Vec3 p) { return Vec2(glm::dot(p, u), glm::dot(p, v)); };
    // The first triangle is cut down by each edge of the second in turn; what is left is their
    // common part.
    std::vector<Vec2> poly = {flat(f.a), flat(f.b), flat(f.c)};
    Vec2 clip[3] = {flat(g.a), flat(g.b), flat(g.c)};
    auto cross2 = [](Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; };
    // The second triangle may run either way round once flattened. This sign makes its inner side
    // positive in the test below in both cases.
    const float orient = cross2(clip[1] - clip[0], clip[2] - clip[0]) > 0 ? 1.0f : -1.0f;
    for (int e = 0; e < 3 && !poly.empty(); ++e) {
      Vec2 p0 = clip[e], p1 = clip[(e + 1) % 3];
      // Points on the edge count as outside, so triangles that only touch along an edge have no
      // area in common.
      auto inside = [&](Vec2 q) { return orient * cross2(p1 - p0, q - p0) > 1e-6f; };
      std::vector<Vec2> out;
      for (std::size_t k = 0; k < poly.size(); ++k) {
        Vec2 cur = poly[k], prev = poly[(k + poly.size() - 1) % poly.size()];
        bool ci = inside(cur), pi = inside(prev);
        if (ci != pi) {
          // `dp` and `dc` measure how far both points lie from the edge, with opposite signs when
          // it separates them. With 3 and -1 the cut falls at 3 / (3 + 1), three quarters of the
          // way from `prev` to `cur`.
          float dp = cross2(p1 - p0, prev - p0), dc = cross2(p1 - p0, cur - p0);
          out.push_back(prev + (cur - prev) * (dp / (dp - dc)));
        }
        // Added after the crossing, so the corners stay in order around the outline, which the
        // area sum needs.
        if (ci) out.push_back(cur);
      }
      poly = std::move(out);
    }
    // The shoelace sum: the triangle (0,0), (2,0), (0,2) gives 4, halved to 2. It comes out
    // negative for the other direction, hence the absolute value, and an emptied polygon gives 0.
    float area = 0;
    for (std::size_t k = 0; k < poly.size(); ++k) area += cross2(poly[k], poly[(k + 1) % poly.size()]);
    return std::abs(area) * 0.5f;
  }

  // The player's own colliders must stay off layer 0, or the creature's
  // sight ray, which ends at the player's camera, would always be blocked.
  void CheckPlayers() {
    for (auto& up : scene_.objects()) {
      if (!up->GetComponent<Player>()) continue;
      GameObject* root = up.get();
      std::vector<Collider*> colliders;
      // Child objects are searched too, so a collider on a part of the player is held to the same
      // rule.
      root->GetComponentsInChildren(colliders);
      for (Collider* c : colliders)
        if (c->gameObject().layer() == 0)
          Fail(c->gameObject(), "the player's collider is on layer 0: the creature's sight ray would stop at it");
    }
  }

  // A creature in the scene must patrol the level's own points, in order.
  void CheckCreature(const std::vector<GameObject*>& points, const std::vector<GameObject*>& markers) {
    // A scene may well have no creature; there is nothing to compare then.
    auto* c = scene_.FindComponent<Creature>();
    if (!c) return;
    // Compares by identity, not by name, and position by position. A list that is too short reads
    // as "none" from its end on.
    auto same = [&](const std::vector<GameObject*>& got, const std::vector<GameObject*>& want, const char* field) {
      for (std::size_t i = 0; i < want.size(); ++i) {
        GameObject* g = i < got.size() ? got[i] : nullptr;
        // A point missing from the level has been reported already, so its slot is passed over.
        if (want[i] && g != want[i])
          Fail(c->gameObject(), fmt::format("Creature.{}[{}] is '{}', expected '{}'", field, i, g ? g->path() : "none",
                                            want[i]->path()));
      }
    };
    same(c->points, points, "points");
    same(c->playerPoints, markers, "playerPoints");
  }

  Scene& scene_;
  const SceneSources& sources_;
  SceneCheckResult result_;
  bool open_ = false;
  std::string suffix_;
  GameObject* level_ = nullptr;
  NavWorld* nav_ = nullptr;
};

}  // namespace

// The caller must have the doors in the state that `doorsOpen` claims; it selects the shorter pass
// and the wording.
SceneCheckResult CheckScene(Scene& scene, const SceneSources& sources, bool doorsOpen) {
  return Checker(scene, sources, doorsOpen).Run();
}

// Only starts the doors moving; the caller has to run frames before the leaves and the mesh show
// the result. Inactive objects are left as they are.
void OpenEveryDoor(Scene& scene) {
  for (auto& o : scene.objects()) {
    if (!o->activeInHierarchy()) continue;
    if (auto* d = o->GetComponent<Door>()) d->Open();
    if (auto* d = o->GetComponent<DoubleDoor>()) d->Open();
    if (auto* d = o->GetComponent<SlideDoor>()) d->Open();
    if (auto* d = o->GetComponent<ShowerCurtain>()) d->Open();
  }
}

}  // namespace ky

#include "app_modules.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/scene/scene_loader.h"

namespace ky {

SceneCheckResult CheckSceneAt(const std::filesystem::path& contentDir, const std::string& scene) {
  // The log and the app live only inside this function. The result holds its findings as text, so
  // it can be returned after the scene is gone.
  CaptureLog log;
  AppOptions options;
  options.headless = true;
  options.contentDir = contentDir;
  options.memoryPrefs = true;
  App app(log, options);
  Engine& engine = app.engine();
  SceneCheckResult failed;
  std::filesystem::path file;
  std::string shown;
  // The extension alone decides between a file path and a scene name; a path is printed just as it
  // was given.
  if (std::filesystem::path(scene).extension() == ".json") {
    file = scene;
    shown = scene;
    auto loaded = LoadSceneFile(engine, file);
    if (!loaded) {
      failed.errors.push_back(loaded.error());
      return failed;
    }
    engine.SetScene(std::move(loaded.value()));
  } else {
    file = contentDir / "scenes" / (scene + ".json");
    // Only the last folder of the content path is printed: "/data/content" with scene "Ward" reads
    // "content/scenes/Ward.json".
    shown = (contentDir.filename() / "scenes" / (scene + ".json")).generic_string();
    if (Status s = engine.LoadScene(scene); !s.ok()) {
      failed.errors.push_back(s.error());
      return failed;
    }
  }
  if (Status s = engine.Frame(1.0f / 60); !s.ok()) {
    failed.errors.push_back(s.error());
    return failed;
  }
  SceneSources sources = ReadSceneSources(file, shown);
  SceneCheckResult r = CheckScene(*engine.scene(), sources);
  // Errors from the closed state are returned on their own, without a second pass that would
  // repeat many of them.
  if (!r.hasLevel || !r.ok()) return r;
  // Long enough for every leaf to finish its swing and carve, and for the
  // sliding doors and curtains to travel.
  OpenEveryDoor(*engine.scene());
  // 120 frames of 1/60 s make two seconds of game time.
  for (int i = 0; i < 120; ++i)
    if (Status s = engine.Frame(1.0f / 60); !s.ok()) {
      r.errors.push_back(s.error());
      return r;
    }
  SceneCheckResult open = CheckScene(*engine.scene(), sources, true);
  // `r` has no errors at this point, so returning the second result alone loses none.
  if (!open.ok()) return open;
  // The first pass has the detailed counts, so its summary is kept and the second one's is
  // dropped.
  r.summary += "; the same with every door open";
  return r;
}

}  // namespace ky
