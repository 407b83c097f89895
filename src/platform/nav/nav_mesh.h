// A baked navigation mesh: Detour's tiled mesh, the tile cache that keeps the
// compressed layers so boxes can be carved out at run time, and one query
// object. Built by NavMeshBuilder or loaded from a cache file; owned by the
// scene's NavWorld, or used on its own by tools, tests and benchmarks.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/core/result.h"
#include "platform/nav/nav_types.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;
class dtTileCache;

namespace ky {

class NavMesh {
 public:
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  const NavBuildSettings& settings() const { return settings_; }
  // Hash of the geometry and settings the mesh was baked from.
  std::uint64_t hash() const { return hash_; }
  // Number of mesh tiles (layers included) and polygons.
  int tileCount() const;
  int polyCount() const;

  // The point of the mesh nearest to `p` within `maxDistance` (straight-line
  // distance); false when there is none.
  bool SamplePosition(Vec3 p, float maxDistance, Vec3& out) const;
  // Path from the mesh point nearest `from` to the one nearest `to` (each
  // looked for within the query extents: 1 m across, the agent height up
  // and down). Fills `path` and returns its status.
  NavPathStatus CalculatePath(Vec3 from, Vec3 to, NavPath& path) const;
  // True when a complete path joins the two points.
  bool IsReachable(Vec3 from, Vec3 to) const;
  // Half extents of the box searched for the mesh point nearest a position.
  Vec3 queryExtents() const;

  // Carving. A box obstacle turned about Y by `yRadians` (positive turns +Z
  // toward +X, as the world's yaw does), or an axis-aligned one. Returns an
  // id (0 when the obstacle table is full). Takes effect at the next
  // Update().
  std::uint32_t AddBoxObstacle(Vec3 center, Vec3 halfExtents, float yRadians);
  std::uint32_t AddAabbObstacle(Vec3 min, Vec3 max);
  void RemoveObstacle(std::uint32_t id);
  // Applies pending obstacle changes, rebuilding the tiles they touch.
  // Returns true when some tile was rebuilt (polygon ids there changed).
  bool Update();
  // Obstacles currently in the table (carved or waiting to be).
  int obstacleCount() const;

  // Writes the compressed tiles to `file` (through a temporary file, so a
  // crash never leaves half a cache, and no temporary file stays behind when
  // the write or the final rename fails).
  Status Save(const std::filesystem::path& file) const;
  // Reads a cache file; fails when it is unreadable, damaged (its checksum,
  // format version, parameters or tile data do not hold up) or its hash is
  // not `expectedHash`. Nothing of a damaged file reaches Detour.
  static Result<std::unique_ptr<NavMesh>> Load(const std::filesystem::path& file, std::uint64_t expectedHash);
  // The same on the bytes of a cache file; `name` is used in messages.
  static Result<std::unique_ptr<NavMesh>> LoadBytes(const std::uint8_t* data, std::size_t size,
                                                    std::uint64_t expectedHash, const std::string& name);
  // Where the parts of a cache file lie, and a way to rewrite its checksum
  // after an edit: for the tests and the fuzz target, which must reach the
  // checks behind the checksum.
  struct CacheLayoutInfo {
    std::size_t tileCount, hash, cacheParams, meshParams, firstTile;
  };
  static CacheLayoutInfo CacheLayout();
  static void SealCacheBytes(std::vector<std::uint8_t>& bytes);

  // Appends the polygon edges (outline bright, inner edges dim) and the
  // carving boxes.
  void AppendDebugLines(std::vector<NavDebugLine>& out, unsigned what = kNavDebugAll) const;

  // The Detour objects, for the agents and tools.
  dtNavMesh& detour() const { return *mesh_; }
  dtNavMeshQuery& query() const { return *query_; }
  const dtQueryFilter& filter() const { return *filter_; }

 private:
  friend class NavMeshBuilder;
  struct Parts;
  NavMesh();
  Status InitDetour(const void* tileCacheParams, const void* meshParams);
  // Runs the tile cache until every queued obstacle change is in the mesh.
  void Flush();

  NavBuildSettings settings_;
  std::uint64_t hash_ = 0;
  std::unique_ptr<Parts> parts_;  // allocator, compressor, mesh process
  dtTileCache* cache_ = nullptr;
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  std::unique_ptr<dtQueryFilter> filter_;
  bool obstaclesChanged_ = false;
  // Scratch for CalculatePath, kept so queries do not allocate.
  mutable std::vector<std::uint32_t> polys_;
  mutable std::vector<float> straight_;
};

class NavMeshBuilder {
 public:
  // Bakes world-space triangles and solids.
  static Result<std::unique_ptr<NavMesh>> Build(const NavGeometry& geometry, const NavBuildSettings& settings);
  // Bakes bare triangles (no solids), wound as NavGeometry says.
  static Result<std::unique_ptr<NavMesh>> Build(const std::vector<Vec3>& verts, const std::vector<int>& tris,
                                                const NavBuildSettings& settings);
  // The key of the bake cache: changes with any vertex, index, solid or setting.
  static std::uint64_t Hash(const NavGeometry& geometry, const NavBuildSettings& settings);
  static std::uint64_t Hash(const std::vector<Vec3>& verts, const std::vector<int>& tris,
                            const NavBuildSettings& settings);
};

}  // namespace ky
