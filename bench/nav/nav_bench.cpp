// Navigation costs on a 40 x 40 m level of 7 rooms joined by 2 m corridors,
// walls 3 m high, a few pieces of furniture per room:
//   BM_NavBuild        the bake of that level from its triangles (ms)
//   BM_NavCacheLoad    reading that bake back from a cache file (ms)
//   BM_NavPathLongest  a path across the whole level (µs)
//   BM_NavPathRandom   paths between random points of random rooms (µs)
//   BM_NavAgentFrame   one frame of a scene with a walking agent (µs)
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

#include "platform/core/engine.h"
#include "platform/geometry/mesh_shape.h"
#include "platform/nav/nav_module.h"

namespace ky {
namespace {

// Lays out a level from two tables of rectangles, bakes a navigation mesh from it and times
// baking, loading, path queries and a moving agent. BuildLevel turns the space outside the tables
// into solid boxes, and Level puts the result in a live scene and keeps the collected geometry and
// settings. The benchmarks share one Level through TheLevel, so a change that one of them makes to
// the scene is seen by those that run later. Contains leaves out the upper edges, so a point on
// the border of a room and its corridor belongs to just one of them.
struct Rect {
  float x0, z0, x1, z1;
  bool Contains(float x, float z) const { return x >= x0 && x < x1 && z >= z0 && z < z1; }
};

// Rooms 0-6 and the corridors between them.
const Rect kRooms[] = {{0, 0, 12, 12},   {14, 0, 26, 12},  {28, 0, 40, 12}, {0, 28, 12, 40},
                       {14, 28, 26, 40}, {28, 28, 40, 40}, {14, 16, 26, 24}};
// These form loops: rooms 0, 1, 2 and 3, 4, 5 are two rows joined at both ends and through room 6
// in the middle, so a path across the level has several routes to choose from.
const Rect kCorridors[] = {{12, 5, 14, 7},    {26, 5, 28, 7},   {12, 33, 14, 35}, {26, 33, 28, 35},
                           {19, 12, 21, 16},  {19, 24, 21, 28}, {5, 12, 7, 28},   {33, 12, 35, 28}};

void AddBox(Scene& s, GameObject& root, Vec3 center, Vec3 size) {
  GameObject& o = s.CreateObject("Box", &root);
  o.transform().SetPosition(center);
  auto* m = o.AddComponent<MeshShape>();
  m->size = size;
}

bool Free(float x, float z) {
  for (const Rect& r : kRooms)
    if (r.Contains(x, z)) return true;
  for (const Rect& r : kCorridors)
    if (r.Contains(x, z)) return true;
  return false;
}

// The level as MeshShape boxes: a floor, solid blocks over every metre
// that is neither room nor corridor (merged along x), furniture.
void BuildLevel(Scene& s) {
  GameObject& root = s.CreateObject("Level");
  root.AddComponent<NavSurface>();
  // Centred at -0.1 with a height of 0.2, so the walking surface is at y = 0.
  AddBox(s, root, {20, -0.1f, 20}, {40, 0.2f, 40});
  for (int z = 0; z < 40; ++z) {
    int x = 0;
    while (x < 40) {
      // Sampled at the centre of the square metre; the tables use whole metres, so a cell is
      // entirely free or entirely solid.
      if (Free(static_cast<float>(x) + 0.5f, static_cast<float>(z) + 0.5f)) {
        ++x;
        continue;
      }
      int end = x;
      while (end < 40 && !Free(static_cast<float>(end) + 0.5f, static_cast<float>(z) + 0.5f)) ++end;
      // In row z = 0 the cells 12 and 13 are solid, so x = 12 and end = 14 give one box 2 m wide
      // centred at 13. The run is at least one cell long because x itself was found solid, so the
      // outer loop advances.
      AddBox(s, root, {(static_cast<float>(x + end)) * 0.5f, 1.5f, static_cast<float>(z) + 0.5f},
             {static_cast<float>(end - x), 3, 1});
      x = end;
    }
  }
  for (const Rect& r : kRooms) {
    const float cx = (r.x0 + r.x1) * 0.5f, cz = (r.z0 + r.z1) * 0.5f;
    // Each centre height is half the piece's height, so the furniture stands on the floor. In room
    // 0 the table is centred at (4, 7).
    AddBox(s, root, {cx - 2, 0.4f, cz + 1}, {1.6f, 0.8f, 0.9f});      // table
    AddBox(s, root, {r.x0 + 1.2f, 0.3f, cz + 3}, {1.0f, 0.6f, 2.0f});  // bed
    AddBox(s, root, {r.x1 - 0.4f, 1.0f, r.z1 - 1.5f}, {0.6f, 2.0f, 1.6f});  // shelf
  }
}

struct Level {
  CaptureLog log;
  ComponentRegistry registry;
  std::unique_ptr<Engine> engine;
  NavGeometry geometry;
  NavBuildSettings settings;
  // Components are registered before the engine exists and navigation is installed before the
  // scene is made, since the code below dereferences the scene's NavWorld without a check.
  Level() {
    RegisterGeometryComponents(registry);
    RegisterNavComponents(registry);
    engine = std::make_unique<Engine>(log, registry);
    InstallNav(*engine, NavOptions{{}, false});
    auto scene = engine->NewScene("Bench");
    BuildLevel(*scene);
    Scene& s = engine->SetScene(std::move(scene));
    NavWorld& w = *s.GetSystem<NavWorld>();
    const NavSurface& surface = *s.FindComponent<NavSurface>();
    // Collected once here so that BM_NavBuild times the bake alone, not the walk over the scene.
    w.CollectGeometry(surface, geometry);
    settings = surface.settings();
  }
  NavWorld& world() { return *engine->scene()->GetSystem<NavWorld>(); }
};

Level& TheLevel() {
  // Built on first use, so any benchmark can run alone, and repeated calls of a benchmark function
  // do not rebuild the level.
  static Level level;
  return level;
}

void BM_NavBuild(benchmark::State& state) {
  Level& level = TheLevel();
  for (auto _ : state) {
    auto mesh = NavMeshBuilder::Build(level.geometry, level.settings);
    if (!mesh) state.SkipWithError(mesh.error().c_str());
    benchmark::DoNotOptimize(mesh);
  }
  state.counters["triangles"] = static_cast<double>(level.geometry.tris.size() / 3);
  state.counters["solids"] = static_cast<double>(level.geometry.solids.size());
}
BENCHMARK(BM_NavBuild)->Unit(benchmark::kMillisecond);

void BM_NavCacheLoad(benchmark::State& state) {
  Level& level = TheLevel();
  auto mesh = NavMeshBuilder::Build(level.geometry, level.settings);
  const auto file = std::filesystem::temp_directory_path() / "kurayami-bench-navmesh.bin";
  if (!mesh || !(*mesh)->Save(file)) {
    state.SkipWithError("cannot write the cache file");
    return;
  }
  for (auto _ : state) {
    // The hash comes from the mesh that was just saved, so file and expected hash belong to the
    // same bake.
    auto loaded = NavMesh::Load(file, (*mesh)->hash());
    if (!loaded) state.SkipWithError(loaded.error().c_str());
    benchmark::DoNotOptimize(loaded);
  }
  state.counters["file_kB"] = static_cast<double>(std::filesystem::file_size(file)) / 1024.0;
  std::filesystem::remove(file);
}
BENCHMARK(BM_NavCacheLoad)->Unit(benchmark::kMillisecond);

void BM_NavPathLongest(benchmark::State& state) {
  NavWorld& w = TheLevel().world();
  NavPath path;
  path.corners.reserve(256);
  // Opposite corners, in rooms 0 and 5. They are about 52.3 m apart in a straight line, a lower
  // bound for length_m.
  const Vec3 from{1.5f, 0, 1.5f}, to{38.5f, 0, 38.5f};
  if (w.CalculatePath(from, to, path) != NavPathStatus::Complete) state.SkipWithError("no path across the level");
  for (auto _ : state) benchmark::DoNotOptimize(w.CalculatePath(from, to, path));
  state.counters["length_m"] = path.Length();
  state.counters["corners"] = static_cast<double>(path.corners.size());
}
BENCHMARK(BM_NavPathLongest)->Unit(benchmark::kMicrosecond);

void BM_NavPathRandom(benchmark::State& state) {
  NavWorld& w = TheLevel().world();
  std::mt19937 gen(7);
  std::uniform_int_distribution<int> room(0, 6);
  // Keeps points away from the walls: in a 12 m room they fall between 2.4 m and 9.6 m from its
  // lower edge. They can still land on furniture, and both ends can be in one room.
  std::uniform_real_distribution<float> t(0.2f, 0.8f);
  std::vector<std::pair<Vec3, Vec3>> pairs;
  for (int i = 0; i < 256; ++i) {
    auto pick = [&] {
      const Rect& r = kRooms[room(gen)];
      return Vec3(r.x0 + (r.x1 - r.x0) * t(gen), 0, r.z0 + (r.z1 - r.z0) * t(gen));
    };
    pairs.emplace_back(pick(), pick());
  }
  NavPath path;
  path.corners.reserve(256);
  std::size_t i = 0, complete = 0, n = 0;
  for (auto _ : state) {
    // The mask wraps the index because there are 256 pairs, a power of two: 255 is followed by 0.
    // A different number of pairs needs a different mask.
    const auto& p = pairs[i++ & 255];
    complete += w.CalculatePath(p.first, p.second, path) == NavPathStatus::Complete;
    ++n;
  }
  state.counters["complete_share"] = n ? static_cast<double>(complete) / static_cast<double>(n) : 0;
}
BENCHMARK(BM_NavPathRandom)->Unit(benchmark::kMicrosecond);

void BM_NavAgentFrame(benchmark::State& state) {
  Level& level = TheLevel();
  Scene& s = *level.engine->scene();
  GameObject& o = s.CreateObject("Walker");
  o.transform().SetPosition({1.5f, 0, 1.5f});
  auto* agent = o.AddComponent<NavAgent>();
  agent->autoBraking = false;
  const Vec3 ends[2] = {{38.5f, 0, 38.5f}, {1.5f, 0, 1.5f}};
  // Index into ends, flipped between 0 and 1 on arrival. The test for a pending path comes first
  // so that the distance is not read while a new route is still being worked out.
  int leg = 0;
  agent->SetDestination(ends[0]);
  for (auto _ : state) {
    // A patrol: ask for the same point every frame, turn back on arrival.
    if (!agent->pathPending() && agent->remainingDistance() < 0.5f) leg ^= 1;
    agent->SetDestination(ends[leg]);
    level.engine->Frame(1.0f / 60);
  }
  // The scene outlives this function, so the walker is switched off to keep it from adding to the
  // cost of later frames.
  o.SetActive(false);
}
BENCHMARK(BM_NavAgentFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ky

BENCHMARK_MAIN();
