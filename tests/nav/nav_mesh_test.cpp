/*
 * Builds navigation meshes from raw triangles and from whole scenes, and checks what counts as
 * walkable, how paths are classified and how baked meshes are stored and reused. The raw tests
 * hand vertex and index lists to the builder and query the mesh directly. The cache tests save a
 * good mesh, damage its bytes and expect loading to refuse them, sealing the bytes again where a
 * check behind the checksum is the one being tested. The scene tests go through Start(), which
 * bakes the pending scene or loads its earlier bake when the hash still matches.
 */
#include <cmath>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include "nav_fixture.h"
#include "platform/geometry/mesh_data.h"

namespace ky::test {
namespace {

// Two 10 x 10 floors side by side with a 3 m gap.
void TwoFloors(std::vector<Vec3>& v, std::vector<int>& t) {
  // The planes are centred on their own origin, so the shift by 5 makes them cover x 0-10 and x
  // 13-23, both over z 0-10.
  for (float x0 : {0.0f, 13.0f}) {
    MeshData m = MakePlane({10, 10});
    // Taken before the vertices are appended: the plane's own indices start at 0 and must be moved
    // past the vertices already in the list.
    const int base = static_cast<int>(v.size());
    for (Vec3 p : m.positions) v.push_back(p + Vec3(x0 + 5, 0, 5));
    for (auto i : m.indices) t.push_back(base + static_cast<int>(i));
  }
}

TEST(NavMeshBuilder, QueriesOnRawTriangles) {
  std::vector<Vec3> v;
  std::vector<int> t;
  TwoFloors(v, t);
  auto built = NavMeshBuilder::Build(v, t, NavBuildSettings{});
  ASSERT_TRUE(built) << built.error();
  NavMesh& m = **built;
  EXPECT_GT(m.polyCount(), 0);

  Vec3 out;
  // The point hovers 0.5 m above the floor, so a search radius of 1 finds the mesh, while the 0.2
  // below falls short of it.
  EXPECT_TRUE(m.SamplePosition({5, 0.5f, 5}, 1, out));
  EXPECT_NEAR(out.y, 0, 0.15f);
  EXPECT_FALSE(m.SamplePosition({5, 0.5f, 5}, 0.2f, out));
  // The middle of the gap is 1.5 m from either floor, out of reach of a radius of 1.
  EXPECT_FALSE(m.SamplePosition({11.5f, 0, 5}, 1, out)) << "the gap is not walkable";

  NavPath p;
  EXPECT_EQ(m.CalculatePath({1, 0, 1}, {9, 0, 9}, p), NavPathStatus::Complete);
  EXPECT_NEAR(p.Length(), glm::length(Vec2(8, 8)), 0.2f);
  EXPECT_TRUE(m.IsReachable({1, 0, 1}, {9, 0, 9}));
  // The goal lies on walkable ground that cannot be reached, which gives Partial. The goal at (50,
  // 0, 50) has no mesh near it and gives Invalid instead.
  EXPECT_EQ(m.CalculatePath({1, 0, 1}, {20, 0, 5}, p), NavPathStatus::Partial) << "the other floor";
  EXPECT_FALSE(m.IsReachable({1, 0, 1}, {20, 0, 5}));
  EXPECT_EQ(m.CalculatePath({1, 0, 1}, {50, 0, 50}, p), NavPathStatus::Invalid);
  // p still held corners from the calls above, so an invalid result has to clear them.
  EXPECT_TRUE(p.corners.empty());
}

TEST(NavMeshBuilder, FloorsFacingDownAreNotWalkable) {
  std::vector<Vec3> v;
  std::vector<int> t;
  TwoFloors(v, t);
  // Swapping two corners of a triangle reverses its winding and with it the side it faces.
  for (std::size_t i = 0; i < t.size(); i += 3) std::swap(t[i + 1], t[i + 2]);
  auto built = NavMeshBuilder::Build(v, t, NavBuildSettings{});
  // Both outcomes are accepted: a build that fails, and one that succeeds without a single
  // polygon.
  EXPECT_TRUE(!built || (*built)->polyCount() == 0);
}

TEST(NavMeshBuilder, RejectsBadInput) {
  std::vector<Vec3> v{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  NavBuildSettings zeroCell;
  zeroCell.cellSize = 0;
  // The cases are no triangles at all, an index count that is not a multiple of three, an index
  // past the three vertices, and a good upward-facing triangle whose only fault is the zero cell
  // size.
  struct Case {
    std::vector<int> tris;
    NavBuildSettings settings;
  } cases[] = {{{}, {}}, {{0, 1}, {}}, {{0, 1, 7}, {}}, {{0, 2, 1}, zeroCell}};
  for (auto& c : cases) EXPECT_FALSE(NavMeshBuilder::Build(v, c.tris, c.settings));
}

// A thick block standing on a floor: its inside must not become a walkable
// island, or an agent snapped near it could land inside.
TEST(NavMeshBuilder, InsideOfASolidIsNotWalkable) {
  // The floor's top is at y = 0. The block covers x 3-7, y 0-3 and z 3-7.
  NavGeometry g;
  for (auto [c, size] : {std::pair{Vec3(5, -0.1f, 5), Vec3(10, 0.2f, 10)}, std::pair{Vec3(5, 1.5f, 5), Vec3(4, 3, 4)}}) {
    MeshData m = MakeBox(size);
    const int base = static_cast<int>(g.verts.size());
    for (Vec3 p : m.positions) g.verts.push_back(p + c);
    for (auto i : m.indices) g.tris.push_back(base + static_cast<int>(i));
    // A solid is a footprint on the XZ plane, given as corners in order around it, plus its bottom
    // and top heights. For the block that is (3, 3), (7, 3), (7, 7), (3, 7), from 0 to 3.
    g.solids.push_back({{{c.x - size.x / 2, c.z - size.z / 2}, {c.x + size.x / 2, c.z - size.z / 2},
                         {c.x + size.x / 2, c.z + size.z / 2}, {c.x - size.x / 2, c.z + size.z / 2}},
                        c.y - size.y / 2,
                        c.y + size.y / 2});
  }
  auto built = NavMeshBuilder::Build(g, NavBuildSettings{});
  ASSERT_TRUE(built) << built.error();
  Vec3 out;
  // The block's sides are 2 m from this point, so a radius of 0.5 cannot reach the floor outside.
  // A hit could only come from a walkable island inside.
  EXPECT_FALSE((*built)->SamplePosition({5, 0, 5}, 0.5f, out)) << "inside the block";
  EXPECT_TRUE((*built)->SamplePosition({1, 0, 1}, 0.3f, out)) << "the floor around it";
  EXPECT_TRUE((*built)->SamplePosition({5, 3, 5}, 0.3f, out)) << "the block's top";
  NavGeometry hollow = g;
  hollow.solids.clear();
  // The solids change the result without changing a triangle, so they have to be part of the hash,
  // or a stale bake would be taken for a current one.
  EXPECT_NE(NavMeshBuilder::Hash(g, {}), NavMeshBuilder::Hash(hollow, {}));
}

TEST(NavMeshBuilder, SaveAndLoadKeepTheMesh) {
  std::vector<Vec3> v;
  std::vector<int> t;
  TwoFloors(v, t);
  auto built = NavMeshBuilder::Build(v, t, NavBuildSettings{});
  ASSERT_TRUE(built);
  TempDir dir;
  // The folder "sub" does not exist yet, so Save has to create it.
  const auto file = dir.path() / "sub" / "mesh.bin";
  ASSERT_TRUE((*built)->Save(file).ok());
  // The caller passes the hash it expects. A file made from other geometry is refused, as the
  // check with hash + 1 shows.
  auto loaded = NavMesh::Load(file, (*built)->hash());
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ((*loaded)->polyCount(), (*built)->polyCount());
  NavPath a, b;
  (*built)->CalculatePath({1, 0, 1}, {9, 0, 7}, a);
  (*loaded)->CalculatePath({1, 0, 1}, {9, 0, 7}, b);
  EXPECT_NEAR(a.Length(), b.Length(), 1e-4f);
  EXPECT_FALSE(NavMesh::Load(file, (*built)->hash() + 1)) << "other geometry's key";
  { std::ofstream(file, std::ios::binary | std::ios::trunc) << "KYNAVCA"; }
  EXPECT_FALSE(NavMesh::Load(file, (*built)->hash()));
}

// Reads a whole file. The braces pick the vector's iterator-range constructor, since the iterators
// cannot convert to bytes. A file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A damaged cache must be refused before Detour sees it: a flipped byte
// anywhere (header, parameters or tile data), a cut-off file, or a file that
// was edited and sealed again with a fresh checksum but holds impossible
// parameters. Before the checksum, most of these loaded silently or crashed.
TEST(NavMeshBuilder, DamagedCachesAreRefusedNeverUsed) {
  std::vector<Vec3> v;
  std::vector<int> t;
  TwoFloors(v, t);
  auto built = NavMeshBuilder::Build(v, t, NavBuildSettings{});
  ASSERT_TRUE(built);
  TempDir dir;
  const auto file = dir.path() / "mesh.navmesh";
  ASSERT_TRUE((*built)->Save(file).ok());
  const std::vector<std::uint8_t> good = ReadBytes(file);
  const std::uint64_t hash = (*built)->hash();
  // The untouched bytes must load first, otherwise the refusals below would prove nothing.
  ASSERT_TRUE(NavMesh::LoadBytes(good.data(), good.size(), hash, "good"));

  // Every byte of the header and parameters, then a stride through the tiles.
  std::vector<std::size_t> positions;
  for (std::size_t i = 0; i < 256 && i < good.size(); ++i) positions.push_back(i);
  // Testing every byte of the tiles would mean one load per byte, so the rest of the file is only
  // sampled.
  for (std::size_t i = 256; i < good.size(); i += 61) positions.push_back(i);
  for (std::size_t i : positions) {
    std::vector<std::uint8_t> bad = good;
    // XOR with a value other than zero always changes the byte, so no round tests undamaged data
    // by accident.
    bad[i] ^= 0x5a;
    auto r = NavMesh::LoadBytes(bad.data(), bad.size(), hash, "bad");
    EXPECT_FALSE(r) << "byte " << i << " flipped and the cache was still used";
  }
  // From an empty file up to one that lacks only its last byte.
  for (std::size_t cut : {std::size_t{0}, std::size_t{7}, std::size_t{100}, good.size() / 2, good.size() - 1})
    EXPECT_FALSE(NavMesh::LoadBytes(good.data(), cut, hash, "cut")) << "cut at " << cut;
  // Extra bytes at the end are refused too, so the size has to match exactly and not just be large
  // enough.
  std::vector<std::uint8_t> longer = good;
  longer.push_back(0);
  EXPECT_FALSE(NavMesh::LoadBytes(longer.data(), longer.size(), hash, "longer"));
}

// A file with a valid checksum can still be nonsense (a cache written by a
// faulty build, or edited on purpose): its parameters are checked too.
TEST(NavMeshBuilder, ImpossibleParametersAreRefusedEvenWhenSealed) {
  std::vector<Vec3> v;
  std::vector<int> t;
  TwoFloors(v, t);
  auto built = NavMeshBuilder::Build(v, t, NavBuildSettings{});
  ASSERT_TRUE(built);
  TempDir dir;
  const auto file = dir.path() / "mesh.navmesh";
  ASSERT_TRUE((*built)->Save(file).ok());
  const std::vector<std::uint8_t> good = ReadBytes(file);
  const std::uint64_t hash = (*built)->hash();
  // Writes as many bytes as the argument's type has, so a literal must have the size and kind of
  // the field it replaces: 0.0f for a float, 1u << 20 for an unsigned count. memcpy is used
  // because the offset need not be aligned for that type.
  auto put = [](std::vector<std::uint8_t>& b, std::size_t at, auto value) {
    std::memcpy(b.data() + at, &value, sizeof value);
  };
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> edit;
  };
  // The offsets come from the cache code itself, so the edits below still hit their fields when
  // the file layout shifts.
  const NavMesh::CacheLayoutInfo L = NavMesh::CacheLayout();
  // A tile is stored as a four-byte size followed by Detour's layer header, which is why the
  // header's fields are reached at firstTile + 4.
  const std::vector<Case> cases = {
      {"zero cell height", [&](auto& b) { put(b, L.cacheParams + offsetof(dtTileCacheParams, ch), 0.0f); }},
      {"NaN cell size", [&](auto& b) { put(b, L.cacheParams + offsetof(dtTileCacheParams, cs), std::nanf("")); }},
      {"huge obstacle table", [&](auto& b) { put(b, L.cacheParams + offsetof(dtTileCacheParams, maxObstacles), 0x7fffffff); }},
      {"negative tile table", [&](auto& b) { put(b, L.cacheParams + offsetof(dtTileCacheParams, maxTiles), -4); }},
      {"zero mesh tile width", [&](auto& b) { put(b, L.meshParams + offsetof(dtNavMeshParams, tileWidth), 0.0f); }},
      {"too many mesh tiles", [&](auto& b) { put(b, L.meshParams + offsetof(dtNavMeshParams, maxTiles), 1 << 30); }},
      {"more tiles than the table", [&](auto& b) { put(b, L.tileCount, 1u << 20); }},
      {"tile size beyond the file", [&](auto& b) { put(b, L.firstTile, 0x7fffffff); }},
      {"tile grid wider than stored", [&](auto& b) { b[L.firstTile + 4 + offsetof(dtTileCacheLayerHeader, width)] = 255; }},
      // Detour's contour tracing divides by zero on connections that lead
      // nowhere (found by the fuzz target).
      {"connection out of the grid",
       [&](auto& b) {
         // The layer's grids follow the header, padded to four bytes, with one byte per cell:
         // heights, then areas, then connections. For a 10 x 10 layer the first area byte is at
         // grids + 100 and the first connection byte at grids + 200.
         const std::size_t grids = L.firstTile + 4 + dtAlign4(sizeof(dtTileCacheLayerHeader));
         const std::size_t cells = std::size_t{b[L.firstTile + 4 + offsetof(dtTileCacheLayerHeader, width)]} *
                                   b[L.firstTile + 4 + offsetof(dtTileCacheLayerHeader, height)];
         b[grids + cells] = DT_TILECACHE_WALKABLE_AREA;  // cell (0, 0) walkable...
         b[grids + 2 * cells] |= 1;                      // ...and joined to x = -1
       }},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bad = good;
    c.edit(bad);
    // Without a fresh checksum each edit would be refused as plain damage, and the parameter
    // checks would never run.
    NavMesh::SealCacheBytes(bad);
    auto r = NavMesh::LoadBytes(bad.data(), bad.size(), hash, "edited");
    EXPECT_FALSE(r) << c.what;
  }
}

// The temporary file is never left behind, even when the final rename fails.
TEST(NavMeshBuilder, AFailedSaveLeavesNoTemporaryFile) {
  std::vector<Vec3> v;
  std::vector<int> t;
  TwoFloors(v, t);
  auto built = NavMeshBuilder::Build(v, t, NavBuildSettings{});
  ASSERT_TRUE(built);
  TempDir dir;
  // A folder that is not empty cannot be replaced by a file.
  const auto file = dir.path() / "mesh.navmesh";
  // Creates mesh.navmesh itself as a folder with another one inside, so the file's final name is
  // already taken.
  std::filesystem::create_directories(file / "inside");
  EXPECT_FALSE((*built)->Save(file).ok());
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    (void)e;
    ++entries;
  }
  // The one entry is the blocking folder. A leftover temporary file would be the second.
  EXPECT_EQ(entries, 1) << "a temporary file stayed beside the cache";
}

TEST(NavMeshBuilder, HashFollowsGeometryAndSettings) {
  std::vector<Vec3> v;
  std::vector<int> t;
  TwoFloors(v, t);
  const auto h = NavMeshBuilder::Hash(v, t, {});
  EXPECT_EQ(h, NavMeshBuilder::Hash(v, t, {}));
  NavBuildSettings wider;
  // The same triangles give a different mesh for a wider agent, so settings belong in the hash as
  // well.
  wider.agentRadius = 0.5f;
  EXPECT_NE(h, NavMeshBuilder::Hash(v, t, wider));
  // Moving one vertex by a centimetre has to be enough for a new hash.
  v[3].x += 0.01f;
  EXPECT_NE(h, NavMeshBuilder::Hash(v, t, {}));
}

TEST_F(NavFixture, BakeIsCachedAndRebuiltWhenGeometryChanges) {
  // Each call makes a new scene with the same default name and one floor of the given width. The
  // order of the calls below matters, because each one depends on the cache files the earlier ones
  // left.
  auto bake = [&](float floorWidth) {
    Scene& s = NewScene();
    GameObject& root = s.CreateObject("Level");
    root.AddComponent<NavSurface>();
    Box(s, {0, -0.1f, 0}, {floorWidth, 0.2f, 8}, &root);
    return Start().lastBake();
  };
  const NavBakeInfo first = bake(8);
  ASSERT_TRUE(first.ok);
  EXPECT_FALSE(first.fromCache);
  EXPECT_TRUE(std::filesystem::exists(first.cacheFile));
  EXPECT_EQ(world().buildCount(), 1);

  const NavBakeInfo again = bake(8);
  EXPECT_TRUE(again.fromCache);
  EXPECT_EQ(again.hash, first.hash);
  // The counters belong to the scene's own NavWorld, so they start again with each bake: one load
  // and no build here, although the first scene did build.
  EXPECT_EQ(world().cacheLoadCount(), 1);
  EXPECT_EQ(world().buildCount(), 0);
  // A mesh read from the cache must also answer queries, not just report success.
  EXPECT_TRUE(world().IsReachable({-3, 0, -3}, {3, 0, 3}));

  const NavBakeInfo changed = bake(9);
  EXPECT_FALSE(changed.fromCache);
  EXPECT_NE(changed.hash, first.hash);
  EXPECT_EQ(world().buildCount(), 1);
  EXPECT_FALSE(std::filesystem::exists(first.cacheFile)) << "the scene's stale bake stays behind";
  EXPECT_TRUE(std::filesystem::exists(changed.cacheFile));
  // Width 8 has to be built again because the bake of width 9 removed its file. This also puts
  // first.cacheFile back, which the checks below rely on.
  EXPECT_FALSE(bake(8).fromCache);

  // Another scene's bake is its own file and stays.
  {
    Scene& s = NewScene("Other");
    GameObject& root = s.CreateObject("Level");
    root.AddComponent<NavSurface>();
    // The same floor as bake(8), yet it may not be taken from the cache: bakes are kept apart by
    // scene and not by geometry alone.
    Box(s, {0, -0.1f, 0}, {8, 0.2f, 8}, &root);
    EXPECT_FALSE(Start().lastBake().fromCache);
  }
  EXPECT_TRUE(std::filesystem::exists(first.cacheFile));

  // A damaged cache file is rebuilt over, with a warning.
  { std::ofstream(first.cacheFile, std::ios::binary | std::ios::trunc) << "junk"; }
  const NavBakeInfo repaired = bake(8);
  EXPECT_FALSE(repaired.fromCache);
  EXPECT_TRUE(log.Contains("cache is unusable"));
  // The rebuild must have replaced the junk with a usable file, so the next bake loads it.
  EXPECT_TRUE(bake(8).fromCache);
}

TEST_F(NavFixture, CollectsOnlyShapesThatShouldBeBaked) {
  Scene& s = NewScene();
  GameObject& root = s.CreateObject("Level");
  auto* surface = root.AddComponent<NavSurface>();
  Box(s, {0, -0.1f, 0}, {8, 0.2f, 8}, &root, "Floor");
  // An inactive object is left out.
  Box(s, {1, 0.5f, 1}, {1, 1, 1}, &root, "Hidden").SetActive(false);
  GameObject& door = Box(s, {2, 0.5f, 2}, {1, 1, 1}, &root, "Door");
  door.AddComponent<NavObstacle>();
  // The handle has no obstacle of its own. It is left out because its parent does.
  Box(s, {0, 0.5f, 0}, {1, 1, 1}, &door, "Handle");
  // The walker's body is left out because the object has an agent. Baked in, it would block the
  // ground the agent stands on.
  GameObject& walker = Box(s, {-2, 1, -2}, {1, 2, 1}, nullptr, "Walker");
  walker.AddComponent<NavAgent>();
  Box(s, {-1, 0.5f, 2}, {1, 1, 1}, &root, "Item").SetLayer(5);
  Box(s, {-2, 0.5f, 2}, {1, 1, 1}, &root, "Crate");
  Box(s, {2, 0.5f, -2}, {1, 1, 1}, &root, "Off")
      .GetComponent<MeshShape>()
      ->SetEnabled(false);
  // Every layer but 5, which leaves out "Item". "Off" is missing for another reason: its shape is
  // disabled while its object stays active.
  surface->layerMask = ~(1 << 5);
  NavWorld& w = Start();
  NavGeometry g;
  w.CollectGeometry(*surface, g);
  // Two boxes of 12 triangles each.
  EXPECT_EQ(g.tris.size() / 3, 24u) << "the floor and the crate only";
  ASSERT_EQ(g.solids.size(), 2u);
  // The crate stands in the world where its object is.
  Vec3 mx(-1e9f);
  // Finds the highest corner on each axis. The crate's top gives y = 0.5 + 0.5 = 1, and the edge
  // of the 8 m floor gives x = 4.
  for (Vec3 p : g.verts) mx = glm::max(mx, p);
  EXPECT_FLOAT_EQ(mx.y, 1.0f);
  EXPECT_FLOAT_EQ(mx.x, 4.0f);
  // The crate is the second solid, as it was added after the floor.
  EXPECT_FLOAT_EQ(g.solids[1].bottom, 0.0f);
  EXPECT_FLOAT_EQ(g.solids[1].top, 1.0f);
}

TEST_F(NavFixture, DebugLinesShowMeshPathsAndObstacles) {
  Scene& s = NewScene();
  BuildL(s);
  NavAgent& agent = Agent(s, kLStart);
  GameObject& block = s.CreateObject("Block");
  block.transform().SetPosition({9, 1, 6});
  auto* ob = block.AddComponent<NavObstacle>();
  ob->carving = true;
  NavWorld& w = Start();
  Run(1.0f / 60);
  std::vector<NavDebugLine> lines;
  w.AppendDebugLines(lines, kNavDebugMesh);
  EXPECT_GT(lines.size(), 8u);
  const std::size_t meshOnly = lines.size();
  // The path from leg A into leg B has to bend round the inner corner, so it takes at least two
  // lines to draw.
  ASSERT_TRUE(agent.SetDestination({9, 0, 4}));
  // Appends to the same vector, so lines[meshOnly] is the first line of this second call.
  w.AppendDebugLines(lines, kNavDebugAgents | kNavDebugObstacles);
  // 12 edges for the obstacle's box plus at least two path segments.
  ASSERT_GE(lines.size(), meshOnly + 12 + 2);
  EXPECT_EQ(lines.back().color, (Color{1.0f, 0.85f, 0.1f, 1.0f}));  // the path, drawn last
  EXPECT_EQ(lines[meshOnly].color, (Color{1.0f, 0.2f, 0.15f, 1.0f}));  // the box, first
}

TEST(NavModule, RegistersTheSceneFields) {
  ComponentRegistry r;
  RegisterNavComponents(r);
  const ComponentType* agent = r.Find("NavAgent");
  ASSERT_NE(agent, nullptr);
  // The fields are looked up by the names they are registered under, so renaming one there fails
  // here.
  for (const char* f : {"speed", "acceleration", "angularSpeed", "autoBraking", "stoppingDistance", "isStopped",
                        "updateRotation", "radius", "height", "baseOffset"})
    EXPECT_NE(agent->FindField(f), nullptr) << f;
  ASSERT_NE(r.Find("NavObstacle"), nullptr);
  EXPECT_NE(r.Find("NavObstacle")->FindField("carving"), nullptr);
  ASSERT_NE(r.Find("NavSurface"), nullptr);
  EXPECT_NE(r.Find("NavSurface")->FindOperation("Bake"), nullptr);
}

}  // namespace
}  // namespace ky::test
