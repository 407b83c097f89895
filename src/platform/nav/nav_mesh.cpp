// Navigation mesh on Recast/Detour (Debian's librecast, 32-bit polygon ids):
// Recast voxelises the triangles tile by tile into height-field layers,
// DetourTileCache keeps those layers (through a pass-through compressor) and
// turns them, minus the carved boxes, into Detour mesh tiles. Headless; no
// threads.
#include "platform/nav/nav_mesh.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>
#include <type_traits>

#include <unistd.h>

#include "platform/core/file_read.h"

namespace ky {

static_assert(std::is_same_v<dtPolyRef, std::uint32_t>, "the module keeps polygon ids as 32-bit values");

namespace {

// Sizes both scratch buffers of CalculatePath: polys_ with one id per polygon, and straight_ with
// three floats per corner. A longer polygon path is cut at this length and reported as partial.
constexpr int kMaxPathPolys = 512;
// The node pool of the query's A* search. A search that runs out of nodes ends early with the best
// path found so far, which CalculatePath reports as partial.
constexpr int kMaxQueryNodes = 4096;
// A budget, not a limit per tile: Build sizes the tile table for four layers per grid tile on
// average. One tile with many stacked floors may take more as long as the sum over the whole grid
// still fits.
constexpr int kLayersPerTile = 4;
constexpr int kMaxLayersPerTile = 32;
// 2: the checksum and file size in the header.
constexpr std::uint32_t kCacheVersion = 2;
constexpr char kCacheMagic[8] = {'K', 'Y', 'N', 'A', 'V', 'C', 'A', 0};

// Layers are small and the cache is local: keeping them as they are costs
// a little memory and no time.
struct PassThroughCompressor final : dtTileCacheCompressor {
  // The "compressed" form is a plain copy, so it needs exactly the size of its input. CheckTile
  // relies on this: it works out a stored tile's size from the grid's dimensions alone.
  int maxCompressedSize(const int bufferSize) override { return bufferSize; }
  dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                    const int maxCompressedSize, int* compressedSize) override {
    if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, static_cast<std::size_t>(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
  }
  dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                      const int maxBufferSize, int* bufferSize) override {
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, static_cast<std::size_t>(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
  }
};

// Every walkable polygon gets area 0 and flag 1 (the default filter
// includes any non-zero flag).
struct WalkableFlags final : dtTileCacheMeshProcess {
  // Called by Detour for each mesh tile it builds, before the tile is created. The area must be
  // read before it is overwritten, because the flag depends on it. A polygon with flag 0 is passed
  // over by the query filter, and one with area 0 costs the filter's default for that area.
  void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override {
    for (int i = 0; i < params->polyCount; ++i) {
      const bool walkable = polyAreas[i] == DT_TILECACHE_WALKABLE_AREA;
      polyAreas[i] = 0;
      polyFlags[i] = walkable ? 1 : 0;
    }
  }
};

// A cache file: this header, then `tileCount` records of (int32 size, the
// tile's bytes). `checksum` is the FNV-1a hash of the whole file with the
// checksum field zeroed, so any damage is caught before a byte of it is
// handed to Detour, which trusts its input completely.
struct CacheHeader {
  // Save and LoadBytes copy this struct to and from the file as raw bytes, so its layout is the
  // file format. A change to a field here, in NavBuildSettings or in Detour's two parameter
  // structs calls for a new kCacheVersion.
  char magic[8];
  std::uint32_t version;
  std::uint32_t tileCount;
  std::uint64_t hash;
  std::uint64_t checksum;
  std::uint64_t fileSize;
  NavBuildSettings settings;
  dtTileCacheParams cacheParams;
  dtNavMeshParams meshParams;
};
static_assert(std::is_trivially_copyable_v<CacheHeader>);

// A cache larger than this is not one we wrote (the facility's is well under
// a megabyte).
constexpr std::uint64_t kMaxCacheBytes = 256ull << 20;
constexpr int kMaxCacheTiles = 1 << 16;
constexpr int kMaxCacheObstacles = 4096;

// FNV-1a: xor the byte in first, then multiply. The state `h` is passed in and updated, so hashing
// a buffer in several pieces gives the same result as hashing it in one go; Checksum depends on
// that.
void Fnv(std::uint64_t& h, const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
}

template <class T>
void FnvValue(std::uint64_t& h, const T& v) {
  // Hashes the raw bytes of the value, padding included, so it is meant for plain numbers. Hash
  // feeds the settings field by field for that reason.
  Fnv(h, &v, sizeof v);
}

}  // namespace

// The helpers that dtTileCache::init is given by pointer. Detour keeps the pointers without owning
// the objects, so these must live at one address for as long as cache_ does; holding them in the
// mesh's parts_ ensures both.
struct NavMesh::Parts {
  dtTileCacheAlloc alloc;
  PassThroughCompressor compressor;
  WalkableFlags process;
};

float NavPath::Length() const {
  float len = 0;
  // Starts at the second corner, so an empty path or a single corner has length 0.
  for (std::size_t i = 1; i < corners.size(); ++i) len += glm::length(corners[i] - corners[i - 1]);
  return len;
}

NavMesh::NavMesh() : parts_(std::make_unique<Parts>()), filter_(std::make_unique<dtQueryFilter>()) {
  polys_.resize(kMaxPathPolys);
  straight_.resize(kMaxPathPolys * 3);
}

NavMesh::~NavMesh() {
  // The query holds a pointer to mesh_ and goes first. Detour's free functions accept null, so
  // this also serves a mesh whose InitDetour stopped half-way. The body runs before parts_ is
  // destroyed, so the cache never outlives its helpers.
  dtFreeNavMeshQuery(query_);
  dtFreeTileCache(cache_);
  dtFreeNavMesh(mesh_);
}

// Allocates and starts the three Detour objects that the rest of the class uses without null
// checks, so a mesh is handed out only after this has succeeded. The two pointers must really be a
// dtTileCacheParams and a dtNavMeshParams, as the casts below cannot check it.
Status NavMesh::InitDetour(const void* tileCacheParams, const void* meshParams) {
  cache_ = dtAllocTileCache();
  mesh_ = dtAllocNavMesh();
  query_ = dtAllocNavMeshQuery();
  if (!cache_ || !mesh_ || !query_) return Error{"out of memory for the navigation mesh"};
  const auto* tcp = static_cast<const dtTileCacheParams*>(tileCacheParams);
  const auto* nmp = static_cast<const dtNavMeshParams*>(meshParams);
  // Detour refuses tables whose tile ids leave fewer than 10 salt bits, but
  // only after it has allocated them, and a second init would then lose
  // them (hundreds of MB per load). Its own rule is checked here first, so
  // init runs once and fails only for want of memory.
  auto saltBitsOk = [](int maxTiles) {
    // A tile id has 32 bits, and what the tile index does not use is left for the salt. For 400
    // tiles the next power of two is 512, which takes 9 bits and leaves 23. Values below 1 are
    // refused before the unsigned cast could turn them into huge ones.
    return maxTiles >= 1 && 32 - static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned>(maxTiles)))) >= 10;
  };
  if (!saltBitsOk(tcp->maxTiles) || tcp->maxObstacles < 1) return Error{"the tile cache rejected its parameters"};
  // A mesh polygon id holds salt, tile and polygon index together, so the tile and polygon tables
  // share 22 bits. 512 tiles with 8192 polygons each come to exactly 1 << 22 and pass; doubling
  // either one fails.
  if (!saltBitsOk(nmp->maxTiles) || nmp->maxPolys < 1 ||
      static_cast<long long>(dtNextPow2(static_cast<unsigned>(nmp->maxTiles))) *
              dtNextPow2(static_cast<unsigned>(nmp->maxPolys)) > (1ll << 22))
    return Error{"the navigation mesh rejected its parameters"};
  // Out of memory part-way: Detour's destructors walk the tile tables their
  // init sized, even when init failed before allocating them. The failed
  // init is therefore followed by one with empty tables, which allocates
  // nothing, so the clean-up has nothing to walk.
  if (dtStatusFailed(cache_->init(tcp, &parts_->alloc, &parts_->compressor, &parts_->process))) {
    dtTileCacheParams empty{};
    cache_->init(&empty, &parts_->alloc, &parts_->compressor, &parts_->process);
    return Error{"the tile cache rejected its parameters"};
  }
  if (dtStatusFailed(mesh_->init(nmp))) {
    dtNavMeshParams empty{};
    empty.maxTiles = 1;
    empty.maxPolys = 1;
    mesh_->init(&empty);
    return Error{"the navigation mesh rejected its parameters"};
  }
  // Comes last because the query takes the started mesh.
  if (dtStatusFailed(query_->init(mesh_, kMaxQueryNodes))) return Error{"the navigation query could not start"};
  return {};
}

int NavMesh::tileCount() const {
  int n = 0;
  // The const pointer matters: dtNavMesh's non-const getTile is private, and only the const
  // overload can be called from here. getMaxTiles is the size of the table, and a slot without a
  // header is unused.
  const dtNavMesh* m = mesh_;
  for (int i = 0; i < m->getMaxTiles(); ++i)
    if (const dtMeshTile* t = m->getTile(i); t && t->header) ++n;
  return n;
}

int NavMesh::polyCount() const {
  int n = 0;
  const dtNavMesh* m = mesh_;
  for (int i = 0; i < m->getMaxTiles(); ++i)
    if (const dtMeshTile* t = m->getTile(i); t && t->header) n += t->header->polyCount;
  return n;
}

// Half extents of the search box around a point: 1 m to each side, and one agent height both up
// and down. A point further from the mesh than that finds no polygon, and CalculatePath then gives
// Invalid. Callers may scale it for a wider search.
Vec3 NavMesh::queryExtents() const { return {1.0f, settings_.agentHeight, 1.0f}; }

// Finds the mesh point nearest `p` within `maxDistance`. `out` is written on success alone, so a
// caller's earlier value survives a false.
bool NavMesh::SamplePosition(Vec3 p, float maxDistance, Vec3& out) const {
  if (maxDistance < 0) return false;
  const float ext[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  Vec3 nearest;
  // Finding nothing is no failure to Detour: the call succeeds and leaves `ref` at 0, so both have
  // to be tested.
  if (dtStatusFailed(query_->findNearestPoly(&p.x, ext, filter_.get(), &ref, &nearest.x)) || !ref) return false;
  // The search box is a cube whose corners lie further away than its faces. With maxDistance 1, a
  // point 0.9 off in both x and z is inside the box but 1.27 away, and is refused here.
  if (glm::length(nearest - p) > maxDistance) return false;
  out = nearest;
  return true;
}

// Snaps both ends to the mesh, finds the polygons between them, then pulls a straight line of
// corners through those polygons. The status stays Invalid with no corners until every step has
// worked. polys_ and straight_ are scratch space shared by all calls on this mesh, so two calls
// must not overlap.
NavPathStatus NavMesh::CalculatePath(Vec3 from, Vec3 to, NavPath& path) const {
  path.corners.clear();
  path.status = NavPathStatus::Invalid;
  const Vec3 ext = queryExtents();
  dtPolyRef startRef = 0, endRef = 0;
  Vec3 start, end;
  query_->findNearestPoly(&from.x, &ext.x, filter_.get(), &startRef, &start.x);
  query_->findNearestPoly(&to.x, &ext.x, filter_.get(), &endRef, &end.x);
  if (!startRef || !endRef) return path.status;
  int n = 0;
  dtStatus st = query_->findPath(startRef, endRef, &start.x, &end.x, filter_.get(), polys_.data(), &n, kMaxPathPolys);
  if (dtStatusFailed(st) || n == 0) return path.status;
  // The second test catches a path cut at kMaxPathPolys, which Detour reports as a full buffer
  // rather than as a partial result. In both cases the last polygon held is not the wanted one.
  const bool partial = (st & DT_PARTIAL_RESULT) || polys_[static_cast<std::size_t>(n - 1)] != endRef;
  // Moves the end back to the point of the last reached polygon nearest the target, so that the
  // corners finish where the path does.
  if (partial) query_->closestPointOnPoly(polys_[static_cast<std::size_t>(n - 1)], &end.x, &end.x, nullptr);
  int ns = 0;
  st = query_->findStraightPath(&start.x, &end.x, polys_.data(), n, straight_.data(), nullptr, nullptr, &ns,
                                kMaxPathPolys);
  if (dtStatusFailed(st) || ns == 0) return path.status;
  for (int i = 0; i < ns; ++i)
    path.corners.push_back({straight_[static_cast<std::size_t>(i * 3)], straight_[static_cast<std::size_t>(i * 3 + 1)],
                            straight_[static_cast<std::size_t>(i * 3 + 2)]});
  path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
  return path.status;
}

// A partial path counts as not reachable, as does a point too far from the mesh.
bool NavMesh::IsReachable(Vec3 from, Vec3 to) const {
  NavPath p;
  return CalculatePath(from, to, p) == NavPathStatus::Complete;
}

// Puts a request into Detour's queue; the mesh is not carved until Update or Flush runs. Returns
// the obstacle's id for RemoveObstacle, or 0 when it could not be added, for example because the
// obstacle table is full.
std::uint32_t NavMesh::AddBoxObstacle(Vec3 center, Vec3 halfExtents, float yRadians) {
  dtObstacleRef ref = 0;
  dtStatus st = cache_->addBoxObstacle(&center.x, &halfExtents.x, yRadians, &ref);
  if (dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) {
    // The request queue holds 64: apply what waits and ask again.
    Flush();
    st = cache_->addBoxObstacle(&center.x, &halfExtents.x, yRadians, &ref);
  }
  if (dtStatusFailed(st)) return 0;
  // Flush does not clear this flag, so a flush forced by a full queue in the middle of many
  // requests is still reported by the next Update.
  obstaclesChanged_ = true;
  return ref;
}

// Same course as AddBoxObstacle, but with Detour's unrotated box, which is given by its two
// opposite corners instead of centre and half extents.
std::uint32_t NavMesh::AddAabbObstacle(Vec3 min, Vec3 max) {
  dtObstacleRef ref = 0;
  dtStatus st = cache_->addBoxObstacle(&min.x, &max.x, &ref);
  if (dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) {
    Flush();
    st = cache_->addBoxObstacle(&min.x, &max.x, &ref);
  }
  if (dtStatusFailed(st)) return 0;
  obstaclesChanged_ = true;
  return ref;
}

// Accepts the 0 of a failed add and ignores it, so callers can hand back whatever id they were
// given. The removal is queued like an addition: the floor comes back with the next Update.
void NavMesh::RemoveObstacle(std::uint32_t id) {
  if (!id) return;
  dtStatus st = cache_->removeObstacle(id);
  if (dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) {
    Flush();
    st = cache_->removeObstacle(id);
  }
  if (dtStatusSucceed(st)) obstaclesChanged_ = true;
}

// Applies the queued requests and rebuilds the tiles they touch until the cache reports that
// nothing is left. The bound on the loop keeps a cache that does not get there from hanging the
// caller.
void NavMesh::Flush() {
  // Each call rebuilds at most one tile; a door touches a few.
  for (int guard = 0; guard < 4096; ++guard) {
    bool upToDate = false;
    cache_->update(0, mesh_, &upToDate);
    if (upToDate) break;
  }
}

int NavMesh::obstacleCount() const {
  // getObstacleCount gives the size of the table, not the number in use, so the slots have to be
  // looked at. An obstacle whose removal is still waiting for its tiles is counted.
  int n = 0;
  for (int i = 0; i < cache_->getObstacleCount(); ++i)
    if (cache_->getObstacle(i)->state != DT_OBSTACLE_EMPTY) ++n;
  return n;
}

// Brings the mesh in line with the obstacles. True tells the caller that tiles may have been
// replaced, so polygon ids it kept can have become invalid. Without a change since the last call
// it costs one test.
bool NavMesh::Update() {
  if (!obstaclesChanged_) return false;
  Flush();
  obstaclesChanged_ = false;
  return true;
}

namespace {

// Hashes the bytes before the checksum field, eight zeros in its place, and then the bytes after
// it. The result therefore does not depend on what the field holds, and sealing and loading agree.
// `size` must be at least that of the header, or the last length would wrap; both callers test
// this first.
std::uint64_t Checksum(const std::uint8_t* data, std::size_t size) {
  std::uint64_t h = 14695981039346656037ull;
  const std::size_t at = offsetof(CacheHeader, checksum);
  Fnv(h, data, at);
  const std::uint64_t zero = 0;
  FnvValue(h, zero);
  Fnv(h, data + at + sizeof zero, size - at - sizeof zero);
  return h;
}

bool Finite(std::initializer_list<float> values) {
  for (float v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// Written so that NaN fails: testing for "below lo or above hi" would let it through, since every
// comparison with NaN is false.
bool InRange(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }

// What a bake could have written: every value Detour divides by, sizes a
// table with or shifts by is checked here, because Detour checks none.
std::string CheckParameters(const CacheHeader& h) {
  // Returns the reason for a refusal, or an empty string when all is well. The settings are
  // checked first because the later conditions compare the Detour parameters against them.
  const NavBuildSettings& s = h.settings;
  const dtTileCacheParams& c = h.cacheParams;
  const dtNavMeshParams& m = h.meshParams;
  if (!InRange(s.agentRadius, 0, 100) || !InRange(s.agentHeight, 0, 100) || !InRange(s.agentMaxClimb, 0, 100) ||
      !InRange(s.agentMaxSlope, 0, 90) || !InRange(s.cellSize, 1e-3f, 100) || !InRange(s.cellHeight, 1e-3f, 100) ||
      s.tileSize < 1 || s.tileSize > 255 || s.maxObstacles < 0 || s.maxObstacles > kMaxCacheObstacles)
    return "bake settings out of range";
  // The exact float comparisons are intended: Build copies cs and ch straight from the settings,
  // so a genuine file has identical bits. The climb is tested as a quotient because Detour turns
  // walkableClimb / ch into an int, which a huge value would overflow.
  if (!Finite({c.orig[0], c.orig[1], c.orig[2], c.walkableHeight, c.walkableRadius, c.walkableClimb,
               c.maxSimplificationError}) ||
      c.cs != s.cellSize || c.ch != s.cellHeight || c.width != s.tileSize || c.height != s.tileSize ||
      !InRange(c.walkableClimb / c.ch, 0, 1e6f) || c.maxTiles < 1 || c.maxTiles > kMaxCacheTiles ||
      c.maxObstacles < 1 || c.maxObstacles > kMaxCacheObstacles)
    return "tile cache parameters out of range";
  // Must stay the same expression as the one for tileWidth in Build, or the exact comparison below
  // would refuse good files.
  const float tileWidth = static_cast<float>(s.tileSize) * s.cellSize;
  if (!Finite({m.orig[0], m.orig[1], m.orig[2]}) || m.tileWidth != tileWidth || m.tileHeight != tileWidth ||
      m.maxTiles < 1 || m.maxTiles > kMaxCacheTiles || m.maxPolys < 1 || m.maxPolys > (1 << 22) ||
      static_cast<long long>(m.maxTiles) * m.maxPolys > (1 << 22))
    return "mesh parameters out of range";
  // Guarantees that the addTile calls in LoadBytes do not run out of slots.
  if (h.tileCount > static_cast<std::uint32_t>(c.maxTiles)) return "more tiles than its tile table holds";
  return {};
}

// One stored tile layer: a Detour layer header and the three grids (heights,
// areas, neighbours) of its size, as the pass-through compressor keeps them.
std::string CheckTile(const std::uint8_t* data, std::size_t size, const dtTileCacheParams& c) {
  const std::size_t headerSize = dtAlign4(sizeof(dtTileCacheLayerHeader));
  if (size < headerSize) return "a tile is shorter than its header";
  dtTileCacheLayerHeader t;
  // Copied out instead of cast, because a tile may start at any byte of the file and the header
  // needs aligned access.
  std::memcpy(&t, data, sizeof t);
  if (t.magic != DT_TILECACHE_MAGIC || t.version != DT_TILECACHE_VERSION) return "a tile has a foreign header";
  if (t.width != c.width || t.height != c.height || t.minx > t.maxx || t.maxx >= t.width || t.miny > t.maxy ||
      t.maxy >= t.height || t.hmin > t.hmax)
    return "a tile's grid does not match the cache";
  // Three grids of one byte per cell follow the header. A tile of 48 x 48 cells needs 3 * 2304 =
  // 6912 bytes after it. With this settled, the loops below can index the grids without further
  // bounds checks.
  if (size != headerSize + 3u * t.width * t.height) return "a tile's size does not match its grid";
  if (t.tx < 0 || t.ty < 0 || t.tx > kMaxCacheTiles || t.ty > kMaxCacheTiles || t.tlayer < 0 ||
      t.tlayer >= kMaxLayersPerTile)
    return "a tile lies outside the mesh";
  if (!Finite({t.bmin[0], t.bmin[1], t.bmin[2], t.bmax[0], t.bmax[1], t.bmax[2]}) || t.bmin[0] > t.bmax[0] ||
      t.bmin[1] > t.bmax[1] || t.bmin[2] > t.bmax[2])
    return "a tile's bounds are not finite";
  // The grids as Recast lays them out: a cell is walkable or empty, and a
  // connection joins two walkable cells of the grid both ways. Detour's
  // contour tracing divides by the length of what it walks, so one-sided or
  // dangling connections crash it rather than fail.
  const int w = t.width, h = t.height;
  // Skips the heights, the first of the three grids.
  const std::uint8_t* areas = data + headerSize + static_cast<std::size_t>(w * h);
  const std::uint8_t* cons = areas + static_cast<std::size_t>(w * h);
  // The direction order of Recast and Detour: left, up in y, right, down in y. Opposite directions
  // are two apart, which the test of the returning connection uses.
  static constexpr int kDx[4] = {-1, 0, 1, 0}, kDy[4] = {0, 1, 0, -1};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int i = x + y * w;
      if (areas[i] != 0 && areas[i] != DT_TILECACHE_WALKABLE_AREA) return "a tile holds an unknown area";
      if (areas[i] == 0 && cons[i] != 0) return "an empty cell of a tile has connections";
      // The low four bits are the connections inside the grid; the high four carry Recast's
      // portals to neighbouring tiles, which have no cell here to compare with.
      for (int d = 0; d < 4; ++d) {
        if (!(cons[i] & (1 << d))) continue;
        const int nx = x + kDx[d], ny = y + kDy[d];
        if (nx < 0 || ny < 0 || nx >= w || ny >= h) return "a tile's connection leaves its grid";
        const int n = nx + ny * w;
        // The neighbour must point back. For d = 0 (left) its bit is (0 + 2) & 3 = 2 (right); for
        // d = 3 it is 5 & 3 = 1. The bounds test above has to come first, since `n` indexes both
        // grids.
        if (areas[n] == 0 || !(cons[n] & (1 << ((d + 2) & 3)))) return "a tile's connections do not match";
      }
    }
  return {};
}

}  // namespace

// Byte positions within the otherwise private header, for code that edits a cache image. After
// such an edit the bytes need SealCacheBytes, or LoadBytes stops at the checksum.
NavMesh::CacheLayoutInfo NavMesh::CacheLayout() {
  return {offsetof(CacheHeader, tileCount), offsetof(CacheHeader, hash), offsetof(CacheHeader, cacheParams),
          offsetof(CacheHeader, meshParams), sizeof(CacheHeader)};
}

// Writes the size and checksum into a finished image. The size goes in first because the checksum
// covers it, and any later change to the bytes makes the seal stale. A buffer too short for a
// header is left as it is.
void NavMesh::SealCacheBytes(std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < sizeof(CacheHeader)) return;
  const std::uint64_t size = bytes.size();
  std::memcpy(bytes.data() + offsetof(CacheHeader, fileSize), &size, sizeof size);
  const std::uint64_t sum = Checksum(bytes.data(), bytes.size());
  std::memcpy(bytes.data() + offsetof(CacheHeader, checksum), &sum, sizeof sum);
}

// Writes the stored layers, not the finished mesh. Those layers do not contain the carved
// obstacles, so a loaded mesh starts without them and its user has to add them again.
Status NavMesh::Save(const std::filesystem::path& file) const {
  CacheHeader h{};
  std::memcpy(h.magic, kCacheMagic, sizeof h.magic);
  h.version = kCacheVersion;
  h.hash = hash_;
  h.settings = settings_;
  h.cacheParams = *cache_->getParams();
  h.meshParams = *mesh_->getParams();
  // Leaves room for the header, which is copied in after the loop, once tileCount is known. Since
  // the vector may move while it grows, the header is kept apart in `h` until then.
  std::vector<std::uint8_t> bytes(sizeof h);
  for (int i = 0; i < cache_->getTileCount(); ++i) {
    const dtCompressedTile* t = cache_->getTile(i);
    // getTileCount is the size of the table; slots without a header hold no layer.
    if (!t->header || t->dataSize <= 0) continue;
    ++h.tileCount;
    const std::int32_t size = t->dataSize;
    const auto* sp = reinterpret_cast<const std::uint8_t*>(&size);
    bytes.insert(bytes.end(), sp, sp + sizeof size);
    bytes.insert(bytes.end(), t->data, t->data + size);
  }
  std::memcpy(bytes.data(), &h, sizeof h);
  SealCacheBytes(bytes);

  std::error_code ec;
  // The result is not looked at here: if the directory is missing, opening the temporary file
  // fails, and that is what gets reported.
  std::filesystem::create_directories(file.parent_path(), ec);
  // Named after the process, so two runs baking at once do not mix.
  std::filesystem::path tmp = file;
  tmp += "." + std::to_string(getpid()) + ".tmp";
  bool written = false;
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (out) {
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      // Forces buffered bytes out before the state is read, so a full disk shows up in `written`.
      // The enclosing block then closes the stream before the file is renamed.
      out.flush();
      written = static_cast<bool>(out);
    }
  }
  // The finished file takes the old one's place in a single step, so a reader sees the old cache
  // or the new one but no half-written mixture. On success this also resets whatever error
  // create_directories left in `ec`.
  if (written) std::filesystem::rename(tmp, file, ec);
  if (!written || ec) {
    // A separate error code, so the clean-up does not overwrite the reason that the message below
    // prints.
    std::error_code ignored;
    std::filesystem::remove(tmp, ignored);
    if (!written) return Error{"cannot write " + tmp.string()};
    return Error{"cannot move " + tmp.string() + " to " + file.string() + ": " + ec.message()};
  }
  return {};
}

// Reads the file, up to kMaxCacheBytes, and leaves all judgement to LoadBytes; the path is passed
// on just to name the file in errors.
Result<std::unique_ptr<NavMesh>> NavMesh::Load(const std::filesystem::path& file, std::uint64_t expectedHash) {
  auto bytes = ReadRegularFile(file, kMaxCacheBytes);
  if (!bytes) return Error{bytes.error()};
  return LoadBytes(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size(), expectedHash, file.string());
}

Result<std::unique_ptr<NavMesh>> NavMesh::LoadBytes(const std::uint8_t* data, std::size_t size,
                                                    std::uint64_t expectedHash, const std::string& name) {
  // The checks go from the outside in. Magic and version come first, because another format has
  // its fields elsewhere. Size and checksum follow, so that a different hash then means other
  // geometry and not damage.
  CacheHeader h{};
  if (size < sizeof h) return Error{name + ": not a navigation cache (too short)"};
  std::memcpy(&h, data, sizeof h);
  if (std::memcmp(h.magic, kCacheMagic, sizeof h.magic) != 0) return Error{name + ": not a navigation cache"};
  if (h.version != kCacheVersion)
    return Error{name + ": navigation cache format " + std::to_string(h.version) + ", this game reads format " +
                 std::to_string(kCacheVersion)};
  if (h.fileSize != size) return Error{name + ": damaged (cut short or grown)"};
  if (h.checksum != Checksum(data, size)) return Error{name + ": damaged (checksum mismatch)"};
  if (h.hash != expectedHash) return Error{name + ": baked from other geometry"};
  if (std::string why = CheckParameters(h); !why.empty()) return Error{name + ": damaged (" + why + ")"};

  // Every tile is checked before Detour is set up, so a refusal never leaves
  // a half-built mesh.
  std::size_t pos = sizeof h;
  std::vector<std::pair<std::size_t, std::size_t>> tiles;
  for (std::uint32_t i = 0; i < h.tileCount; ++i) {
    std::int32_t tileSize = 0;
    // pos never exceeds size, so the subtraction cannot wrap; each step below keeps it that way by
    // comparing a length with what is left before adding it.
    if (size - pos < sizeof tileSize) return Error{name + ": damaged (truncated)"};
    std::memcpy(&tileSize, data + pos, sizeof tileSize);
    pos += sizeof tileSize;
    // The sign is tested before the cast, which would turn a negative size into a huge one.
    if (tileSize <= 0 || static_cast<std::size_t>(tileSize) > size - pos) return Error{name + ": damaged (truncated)"};
    if (std::string why = CheckTile(data + pos, static_cast<std::size_t>(tileSize), h.cacheParams); !why.empty())
      return Error{name + ": damaged (" + why + ")"};
    // Offset and length of a tile that passed, used for the second pass once Detour is set up.
    tiles.emplace_back(pos, static_cast<std::size_t>(tileSize));
    pos += static_cast<std::size_t>(tileSize);
  }
  // The records must fill the file exactly.
  if (pos != size) return Error{name + ": damaged (data after the last tile)"};

  std::unique_ptr<NavMesh> nav(new NavMesh());
  nav->settings_ = h.settings;
  nav->hash_ = h.hash;
  if (Status s = nav->InitDetour(&h.cacheParams, &h.meshParams); !s) return Error{name + ": " + s.error()};
  for (const auto& [at, n] : tiles) {
    // The cache takes ownership of a tile's memory and frees it with Detour's allocator, so each
    // tile gets its own dtAlloc copy and the caller's buffer may go away after loading.
    auto* copy = static_cast<unsigned char*>(dtAlloc(n, DT_ALLOC_PERM));
    if (!copy) return Error{name + ": out of memory"};
    std::memcpy(copy, data + at, n);
    dtCompressedTileRef ref = 0;
    if (dtStatusFailed(nav->cache_->addTile(copy, static_cast<int>(n), DT_COMPRESSEDTILE_FREE_DATA, &ref))) {
      // A refused tile is still ours to free. Once addTile has succeeded the cache owns it, which
      // is why the error after buildNavMeshTile frees nothing.
      dtFree(copy);
      return Error{name + ": damaged (two tiles at one place)"};
    }
    if (dtStatusFailed(nav->cache_->buildNavMeshTile(ref, nav->mesh_)))
      return Error{name + ": damaged (a tile could not be rebuilt)"};
  }
  return nav;
}

// Appends to `out` without clearing it. `what` is a set of bits, so mesh and obstacles can be
// asked for together or singly.
void NavMesh::AppendDebugLines(std::vector<NavDebugLine>& out, unsigned what) const {
  // Raised 3 cm, so the lines do not lie in the floor they describe.
  const Vec3 lift{0, 0.03f, 0};
  if (what & kNavDebugMesh) {
    const Color outline{0.2f, 0.9f, 1.0f, 1.0f};
    const Color inner{0.1f, 0.35f, 0.6f, 0.6f};
    const dtNavMesh* m = mesh_;
    for (int ti = 0; ti < m->getMaxTiles(); ++ti) {
      const dtMeshTile* t = m->getTile(ti);
      if (!t || !t->header) continue;
      for (int pi = 0; pi < t->header->polyCount; ++pi) {
        const dtPoly& p = t->polys[pi];
        // An off-mesh connection is a link between two points and has no outline.
        if (p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
        for (int j = 0; j < p.vertCount; ++j) {
          // 0 for an open border, otherwise the neighbour's index plus one, or a DT_EXT_LINK mark
          // for an edge shared with another tile. If polygons 2 and 5 meet, polygon 2 sees 6 and
          // draws the edge, while polygon 5 sees 3 and skips it. Edges to other tiles are drawn
          // from both sides, in the inner colour.
          const unsigned short nei = p.neis[j];
          // Inner edges between two polygons of a tile are drawn once.
          if (nei && !(nei & DT_EXT_LINK) && nei - 1 < pi) continue;
          const float* a = &t->verts[p.verts[j] * 3];
          const float* b = &t->verts[p.verts[(j + 1) % p.vertCount] * 3];
          out.push_back({Vec3(a[0], a[1], a[2]) + lift, Vec3(b[0], b[1], b[2]) + lift, nei ? inner : outline});
        }
      }
    }
  }
  if (what & kNavDebugObstacles) {
    const Color red{1.0f, 0.2f, 0.15f, 1.0f};
    for (int i = 0; i < cache_->getObstacleCount(); ++i) {
      const dtTileCacheObstacle* ob = cache_->getObstacle(i);
      if (ob->state == DT_OBSTACLE_EMPTY) continue;
      Vec3 c[8];
      if (ob->type == DT_OBSTACLE_ORIENTED_BOX) {
        const auto& o = ob->orientedBox;
        // rotAux holds (-sin a, cos a) / 2 of Detour's angle.
        const float cs = o.rotAux[1] * 2, sn = -o.rotAux[0] * 2;
        // The bits of k choose the corner: 1 for x, 2 for z, 4 for y. Corner 5 is thus at +x, -z
        // and the top. The axis-aligned branch uses the same numbering, so kEdges fits both.
        for (int k = 0; k < 8; ++k) {
          const float x = (k & 1 ? 1.f : -1.f) * o.halfExtents[0], z = (k & 2 ? 1.f : -1.f) * o.halfExtents[2];
          const float y = (k & 4 ? 1.f : -1.f) * o.halfExtents[1];
          c[k] = {o.center[0] + cs * x + sn * z, o.center[1] + y, o.center[2] - sn * x + cs * z};
        }
      } else {
        float bmin[3], bmax[3];
        // Any other obstacle is drawn as its bounding box, which for an axis-aligned box is the
        // box itself.
        cache_->getObstacleBounds(ob, bmin, bmax);
        for (int k = 0; k < 8; ++k)
          c[k] = {k & 1 ? bmax[0] : bmin[0], k & 4 ? bmax[1] : bmin[1], k & 2 ? bmax[2] : bmin[2]};
      }
      // Four edges around the bottom, four around the top, then the four uprights, where the two
      // corners differ by 4. The order 0, 1, 3, 2 walks around the rectangle; 0, 1, 2, 3 would
      // cross it.
      static constexpr int kEdges[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7},
                                            {7, 6}, {6, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
      for (auto& e : kEdges) out.push_back({c[e[0]], c[e[1]], red});
    }
  }
}

// ---- Building ----

namespace {

// These three let unique_ptr hold Recast's objects, which need their own free functions. Build can
// then return an error at any stage of a tile without releasing anything by hand.
struct HeightfieldDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct LayerSetDeleter {
  void operator()(rcHeightfieldLayerSet* p) const { rcFreeHeightfieldLayerSet(p); }
};

}  // namespace

// Identifies everything a bake depends on; Load compares it to tell whether a cache still fits.
// The values go in as raw bytes, so the smallest change of a coordinate gives another hash, and so
// does the order of vertices or triangles. A setting added to NavBuildSettings that affects the
// mesh must be added here too, or old caches would still be accepted.
std::uint64_t NavMeshBuilder::Hash(const NavGeometry& g, const NavBuildSettings& s) {
  std::uint64_t h = 14695981039346656037ull;
  FnvValue(h, kCacheVersion);
  FnvValue(h, s.agentRadius);
  FnvValue(h, s.agentHeight);
  FnvValue(h, s.agentMaxClimb);
  FnvValue(h, s.agentMaxSlope);
  FnvValue(h, s.cellSize);
  FnvValue(h, s.cellHeight);
  FnvValue(h, s.tileSize);
  FnvValue(h, s.maxObstacles);
  // The counts go in ahead of the contents, so that data moving from one array to the next cannot
  // produce the same stream of bytes. Each footprint below has its own count for the same reason.
  const std::uint64_t nv = g.verts.size(), nt = g.tris.size(), ns = g.solids.size();
  FnvValue(h, nv);
  FnvValue(h, nt);
  FnvValue(h, ns);
  if (!g.verts.empty()) Fnv(h, g.verts.data(), g.verts.size() * sizeof(Vec3));
  if (!g.tris.empty()) Fnv(h, g.tris.data(), g.tris.size() * sizeof(int));
  for (const NavSolid& sol : g.solids) {
    const std::uint64_t n = sol.footprint.size();
    FnvValue(h, n);
    if (n) Fnv(h, sol.footprint.data(), n * sizeof(Vec2));
    FnvValue(h, sol.bottom);
    FnvValue(h, sol.top);
  }
  return h;
}

std::uint64_t NavMeshBuilder::Hash(const std::vector<Vec3>& verts, const std::vector<int>& tris,
                                   const NavBuildSettings& s) {
  // Triangles alone are a geometry without solids, so this gives the same hash as the full
  // overload with an empty list.
  NavGeometry g{verts, tris, {}};
  return Hash(g, s);
}

Result<std::unique_ptr<NavMesh>> NavMeshBuilder::Build(const std::vector<Vec3>& verts, const std::vector<int>& tris,
                                                       const NavBuildSettings& s) {
  NavGeometry g{verts, tris, {}};
  return Build(g, s);
}

// Bakes tile by tile: pick the triangles, voxelise them, filter, empty the solids, erode by the
// agent's radius, split into layers, store these in the tile cache and let it build the mesh
// tiles. An error at any point drops the unfinished mesh, so the caller gets a whole one or none.
Result<std::unique_ptr<NavMesh>> NavMeshBuilder::Build(const NavGeometry& geometry, const NavBuildSettings& s) {
  const std::vector<Vec3>& verts = geometry.verts;
  const std::vector<int>& tris = geometry.tris;
  if (s.cellSize <= 0 || s.cellHeight <= 0 || s.agentHeight <= 0 || s.agentRadius < 0 || s.agentMaxClimb < 0)
    return Error{"navigation settings: sizes must be positive"};
  if (s.tileSize < 16 || s.tileSize > 200) return Error{"navigation settings: tileSize must be 16-200 cells"};
  if (tris.empty() || tris.size() % 3 != 0) return Error{"navigation geometry: no triangles"};
  const int nv = static_cast<int>(verts.size());
  // Later code indexes the vertices with these values unchecked, so all are tested before the
  // first use.
  for (int i : tris)
    if (i < 0 || i >= nv) return Error{"navigation geometry: a triangle index is out of range"};

  // Recast reads a walkable face as counter-clockwise in its right-handed
  // view, the opposite of ours: swap two corners of each triangle.
  const int nt = static_cast<int>(tris.size() / 3);
  std::vector<int> flipped(tris.size());
  std::vector<float> triMinMax(static_cast<std::size_t>(nt) * 4);  // min x, min z, max x, max z
  // The bounds come from the vertices that triangles use, so a stray unused vertex does not
  // enlarge the grid.
  Vec3 bmin = verts[static_cast<std::size_t>(tris[0])], bmax = bmin;
  for (int t = 0; t < nt; ++t) {
    const std::size_t k = static_cast<std::size_t>(t) * 3;
    flipped[k] = tris[k];
    flipped[k + 1] = tris[k + 2];
    flipped[k + 2] = tris[k + 1];
    Vec3 mn = verts[static_cast<std::size_t>(tris[k])], mx = mn;
    for (int c = 1; c < 3; ++c) {
      mn = glm::min(mn, verts[static_cast<std::size_t>(tris[k + c])]);
      mx = glm::max(mx, verts[static_cast<std::size_t>(tris[k + c])]);
    }
    bmin = glm::min(bmin, mn);
    bmax = glm::max(bmax, mx);
    float* r = &triMinMax[static_cast<std::size_t>(t) * 4];
    // Each triangle's extent on the ground, kept so that the loop over tiles can reject it with
    // four comparisons.
    r[0] = mn.x, r[1] = mn.z, r[2] = mx.x, r[3] = mx.z;
  }

  // Footprints as Recast wants them (x, y, z), with their bounds in x, z.
  std::vector<float> solidVerts;
  std::vector<float> solidBounds;  // min x, min z, max x, max z
  std::vector<int> solidStart;
  for (const NavSolid& sol : geometry.solids) {
    solidStart.push_back(static_cast<int>(solidVerts.size() / 3));
    // Starts inverted, so the first point sets both ends. An empty footprint keeps the inverted
    // bounds, but the n < 3 test in the tile loop skips it anyway.
    Vec2 mn(1e30f), mx(-1e30f);
    for (Vec2 p : sol.footprint) {
      solidVerts.insert(solidVerts.end(), {p.x, sol.bottom, p.y});
      mn = glm::min(mn, p);
      mx = glm::max(mx, p);
    }
    solidBounds.insert(solidBounds.end(), {mn.x, mn.y, mx.x, mx.y});
  }
  // One entry past the last solid, so that solidStart[k + 1] - solidStart[k] gives the number of
  // points for the last one as well.
  solidStart.push_back(static_cast<int>(solidVerts.size() / 3));

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Rounding goes against the agent each time: height and radius up, climb down. With cells of
  // 0.25, a height of 1.8 (7.2 cells) becomes 8, a climb of 0.4 (1.6) becomes 1 and a radius of
  // 0.35 (1.4) becomes 2.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.tileSize = s.tileSize;
  // Each tile is voxelised with a margin around it, which the layering step cuts off again.
  // Without it, erosion would treat the tile's edge like a wall and leave a gap between
  // neighbouring tiles.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  // The margin counts too. 200 cells with a radius of 24 cells give 200 + 2 * 27 = 254 and pass; a
  // radius of 25 gives 256 and is refused.
  if (cfg.width > 255) return Error{"navigation settings: tiles are too large for the tile cache"};
  // The cell grid's size is an int: a span it cannot count is refused before
  // the conversion would overflow.
  if (!(static_cast<double>(bmax.x - bmin.x) / cfg.cs < 1e8 && static_cast<double>(bmax.z - bmin.z) / cfg.cs < 1e8))
    return Error{"the navigation area is too large for its cell size"};
  int gw = 0, gh = 0;
  rcCalcGridSize(&bmin.x, &bmax.x, cfg.cs, &gw, &gh);
  // Division rounded up: 100 cells in tiles of 48 make (100 + 47) / 48 = 3. Each count fits an
  // int, but their product may not, so the test below multiplies as long long.
  const int tw = (gw + s.tileSize - 1) / s.tileSize, th = (gh + s.tileSize - 1) / s.tileSize;
  // A floor kilometres wide asks for more tiles than a tile cache can index;
  // it is refused before anything is sized for it.
  if (gw <= 0 || gh <= 0 || static_cast<long long>(tw) * th * kLayersPerTile > kMaxCacheTiles)
    return Error{"the navigation area is too large: " + std::to_string(static_cast<long long>(tw) * th) +
                 " tiles of " + std::to_string(s.tileSize) + " cells (at most " +
                 std::to_string(kMaxCacheTiles / kLayersPerTile) + "); make the cells or tiles larger"};

  dtTileCacheParams tcp{};
  dtVcopy(tcp.orig, &bmin.x);
  tcp.cs = cfg.cs;
  tcp.ch = cfg.ch;
  tcp.width = s.tileSize;
  tcp.height = s.tileSize;
  tcp.walkableHeight = s.agentHeight;
  tcp.walkableRadius = s.agentRadius;
  tcp.walkableClimb = s.agentMaxClimb;
  tcp.maxSimplificationError = cfg.maxSimplificationError;
  // Bounded by the test above, so it stays within kMaxCacheTiles, the limit CheckParameters
  // applies on loading.
  tcp.maxTiles = tw * th * kLayersPerTile;
  // InitDetour and CheckParameters refuse a table without entries, so a setting of 0 still gets
  // one.
  tcp.maxObstacles = std::max(1, s.maxObstacles);

  // Splits the 22 bits shared by tile and polygon index. A grid of 10 x 10 tiles asks for 400
  // layers, rounded up to 512, so 9 bits: 512 tiles of up to 8192 polygons. The cap of 14 keeps at
  // least 8 bits, or 256 polygons per tile, for the largest grids.
  const int tileBits = std::min(static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned>(tw * th * kLayersPerTile)))), 14);
  dtNavMeshParams nmp{};
  dtVcopy(nmp.orig, &bmin.x);
  nmp.tileWidth = static_cast<float>(s.tileSize) * cfg.cs;
  nmp.tileHeight = static_cast<float>(s.tileSize) * cfg.cs;
  nmp.maxTiles = 1 << tileBits;
  nmp.maxPolys = 1 << (22 - tileBits);

  std::unique_ptr<NavMesh> nav(new NavMesh());
  nav->settings_ = s;
  nav->hash_ = Hash(geometry, s);
  if (Status st = nav->InitDetour(&tcp, &nmp); !st) return Error{st.error()};

  rcContext ctx(false);
  std::vector<int> tileTris;
  std::vector<unsigned char> areas;
  tileTris.reserve(flipped.size());
  const float tcs = static_cast<float>(s.tileSize) * cfg.cs;
  const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
  for (int ty = 0; ty < th; ++ty)
    for (int tx = 0; tx < tw; ++tx) {
      // The tile's square widened by the margin. With 48 cells of 0.25 and a margin of 5 cells,
      // tile 1 runs from 12 - 1.25 = 10.75 to 24 + 1.25 = 25.25 from the origin: 14.5 m, or the 58
      // cells of cfg.width.
      float tbmin[3] = {bmin.x + static_cast<float>(tx) * tcs - border, bmin.y, bmin.z + static_cast<float>(ty) * tcs - border};
      float tbmax[3] = {bmin.x + static_cast<float>(tx + 1) * tcs + border, bmax.y,
                        bmin.z + static_cast<float>(ty + 1) * tcs + border};
      tileTris.clear();
      for (int t = 0; t < nt; ++t) {
        const float* r = &triMinMax[static_cast<std::size_t>(t) * 4];
        // Rejects triangles that miss the widened square; r holds x and z, so its second and
        // fourth values go with index 2 of the bounds. A triangle in the margin of several tiles
        // is used in each of them.
        if (r[0] > tbmax[0] || r[2] < tbmin[0] || r[1] > tbmax[2] || r[3] < tbmin[2]) continue;
        tileTris.insert(tileTris.end(), &flipped[static_cast<std::size_t>(t) * 3],
                        &flipped[static_cast<std::size_t>(t) * 3] + 3);
      }
      // Nothing here to stand on: the tile gets no layer and leaves no gap in the table.
      if (tileTris.empty()) continue;
      const int ntt = static_cast<int>(tileTris.size() / 3);
      std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
      if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, tbmin, tbmax, cfg.cs, cfg.ch))
        return Error{"navigation bake: out of memory for a height field"};
      // Zero means not walkable. The next call marks the triangles that are flat enough, and the
      // steep ones keep 0 but are still rasterised, so that they block.
      areas.assign(static_cast<std::size_t>(ntt), 0);
      rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, &verts[0].x, nv, tileTris.data(), ntt, areas.data());
      if (!rcRasterizeTriangles(&ctx, &verts[0].x, nv, tileTris.data(), areas.data(), ntt, *solid, cfg.walkableClimb))
        return Error{"navigation bake: rasterising failed"};
      // The order matters. The first filter can make a span walkable, such as a kerb within the
      // climb; the other two only take spans away, at ledges and under low ceilings, and so have
      // the last word.
      rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
      rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
      rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
      std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
      if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return Error{"navigation bake: out of memory for a compact height field"};
      // The compact field has its own copy of what it needs, so the large one can go before the
      // next stages allocate.
      solid.reset();
      // Empty the insides of closed solids, keeping their tops (a top lies
      // at `top`, above the marked band).
      for (std::size_t k = 0; k < geometry.solids.size(); ++k) {
        const float* b = &solidBounds[k * 4];
        const int n = solidStart[k + 1] - solidStart[k];
        if (n < 3 || b[0] > tbmax[0] || b[2] < tbmin[0] || b[1] > tbmax[2] || b[3] < tbmin[2]) continue;
        const NavSolid& sol = geometry.solids[k];
        // The band is shifted down by one cell. For a solid from 0 to 1 with cells of 0.25 it runs
        // from -0.25 to 0.75, which takes in a floor lying at the bottom and leaves the top at 1
        // walkable.
        rcMarkConvexPolyArea(&ctx, &solidVerts[static_cast<std::size_t>(solidStart[k]) * 3], n, sol.bottom - cfg.ch,
                             sol.top - cfg.ch, RC_NULL_AREA, *chf);
      }
      // Has to follow the marking of the solids, so that the agent's radius is also kept clear
      // around their emptied insides.
      if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return Error{"navigation bake: erosion failed"};
      std::unique_ptr<rcHeightfieldLayerSet, LayerSetDeleter> lset(rcAllocHeightfieldLayerSet());
      // Splits floors lying above each other into flat layers, each a grid with one height per
      // cell, which is the form the tile cache stores. The margin is dropped here.
      if (!lset || !rcBuildHeightfieldLayers(&ctx, *chf, cfg.borderSize, cfg.walkableHeight, *lset))
        return Error{"navigation bake: layering failed"};
      const int nlayers = std::min(lset->nlayers, kMaxLayersPerTile);
      for (int i = 0; i < nlayers; ++i) {
        const rcHeightfieldLayer& layer = lset->layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        header.ty = ty;
        header.tlayer = i;
        dtVcopy(header.bmin, layer.bmin);
        dtVcopy(header.bmax, layer.bmax);
        // The casts to a byte fit: without the margin a layer is tileSize cells wide and high, at
        // most 200. CheckTile later demands exactly that size.
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        unsigned char* data = nullptr;
        int dataSize = 0;
        if (dtStatusFailed(dtBuildTileCacheLayer(&nav->parts_->compressor, &header, layer.heights, layer.areas,
                                                 layer.cons, &data, &dataSize)))
          return Error{"navigation bake: a tile layer could not be stored"};
        // On success the cache owns `data` and frees it; on failure it is still ours. No reference
        // is asked for, because the build below finds the layers by tile position.
        if (dtStatusFailed(nav->cache_->addTile(data, dataSize, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
          dtFree(data);
          return Error{"navigation bake: more layers than the tile cache holds (stacked floors?)"};
        }
      }
      // Runs once all layers of this position are stored, since it builds a mesh tile for each
      // layer it finds there.
      if (nlayers > 0 && dtStatusFailed(nav->cache_->buildNavMeshTilesAt(tx, ty, nav->mesh_)))
        return Error{"navigation bake: a mesh tile could not be built"};
    }
  return nav;
}

}  // namespace ky
