// The scene's navigation system: bake (or cache load), carving obstacles,
// agent steps and queries over a NavMesh. Headless; files only for the bake
// cache.
#include "platform/nav/nav_world.h"

#include <chrono>
#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/geometry/mesh_shape.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_obstacle.h"
#include "platform/nav/nav_surface.h"

namespace ky {

// A variable that is set but empty counts as unset, so the choice falls through to the next
// candidate and ends at the temporary directory.
std::filesystem::path DefaultNavCacheDir() {
  if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x) return std::filesystem::path(x) / "kurayami" / "navmesh";
  if (const char* h = std::getenv("HOME"); h && *h)
    return std::filesystem::path(h) / ".cache" / "kurayami" / "navmesh";
  return std::filesystem::temp_directory_path() / "kurayami-navmesh";
}

NavWorld::NavWorld(Scene& scene, NavOptions options) : scene_(scene), options_(std::move(options)) {
  if (options_.cacheDir.empty()) options_.cacheDir = DefaultNavCacheDir();
  agents_.reserve(16);
  obstacles_.reserve(64);
  debugCorners_.reserve(32);
}

// Components may outlive the world. With world_ cleared, an obstacle disabled later skips Detach
// instead of calling into a destroyed object.
NavWorld::~NavWorld() {
  for (NavAgent* a : agents_) a->world_ = nullptr;
  for (NavObstacle* o : obstacles_) {
    o->world_ = nullptr;
    o->carvedId_ = 0;
  }
}

// Asks for one bake at most. Bake() repeats the same search, so it settles on the same first
// active surface; a failure is logged and the scene goes on without a new mesh.
void NavWorld::SceneLoaded() {
  for (auto& o : scene_.objects())
    if (auto* s = o->GetComponent<NavSurface>(); s && s->isActiveAndEnabled()) {
      if (Status st = Bake(); !st) scene_.engine().log().Error("navigation: " + st.error());
      return;
    }
}

namespace {

// The closed upright solid of a box or cylinder shape, if it is one.
bool SolidOf(const MeshShape& shape, const Mat4& world, NavSolid& out) {
  const bool box = shape.primitive == "box", cyl = shape.primitive == "cylinder";
  if (!box && !cyl) return false;
  // Tilted (or squashed flat): its inside is not an upright prism.
  if (!(std::abs(glm::normalize(Vec3(world[1])).y) >= 0.9999f)) return false;
  const float h = box ? shape.size.y * 0.5f : shape.height * 0.5f;
  out.footprint.clear();
  // Keeps just x and z of a bottom corner: the shape's axis is vertical here, so the outline is
  // the same at every height.
  auto add = [&](float x, float z) {
    const Vec3 w(world * glm::vec4(x, -h, z, 1.0f));
    out.footprint.push_back({w.x, w.z});
  };
  if (box) {
    const float x = shape.size.x * 0.5f, z = shape.size.z * 0.5f;
    add(-x, -z), add(x, -z), add(x, z), add(-x, z);
  } else {
    // Fewer than three points would enclose no area. With 4 segments the points lie at 0, 90, 180
    // and 270 degrees.
    const int n = std::max(shape.segments, 3);
    for (int i = 0; i < n; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
      add(shape.radius * std::cos(a), shape.radius * std::sin(a));
    }
  }
  // An upside-down object passes the upright test too, and its ends swap: with h = 1 at height 5,
  // y0 is 6 and y1 is 4, so bottom must be 4 and top 6.
  const float y0 = (world * glm::vec4(0, -h, 0, 1.0f)).y, y1 = (world * glm::vec4(0, h, 0, 1.0f)).y;
  out.bottom = std::min(y0, y1);
  out.top = std::max(y0, y1);
  return true;
}

}  // namespace

void NavWorld::CollectGeometry(const NavSurface& surface, NavGeometry& g) const {
  g.verts.clear();
  g.tris.clear();
  g.solids.clear();
  // As unsigned, the default -1 has all 32 bits set, and shifting it right brings in zeros.
  const auto mask = static_cast<std::uint32_t>(surface.layerMask);
  NavSolid solid;
  for (auto& obj : scene_.objects()) {
    if (!obj->activeInHierarchy() || !((mask >> obj->layer()) & 1u)) continue;
    // The parent search waits for the first enabled mesh shape and runs once per object, however
    // many shapes it has.
    bool excluded = false, checked = false;
    for (auto& c : obj->components()) {
      auto* shape = dynamic_cast<MeshShape*>(c.get());
      if (!shape || !shape->enabled()) continue;
      if (!checked) {
        excluded = obj->GetComponentInParent<NavObstacle>() || obj->GetComponentInParent<NavAgent>();
        checked = true;
      }
      if (excluded) break;
      const MeshData& m = shape->mesh();
      const Mat4 world = obj->transform().localToWorld();
      // A negative determinant, as from scale (-1, 1, 1), reverses the winding. Swapping the last
      // two indices, 0 1 2 to 0 2 1, turns the front faces outward again.
      const bool mirrored = glm::determinant(glm::mat3(world)) < 0;
      // Mesh indices start at zero for each shape, so they are shifted past the vertices already
      // gathered: after 24 vertices, index 3 becomes 27.
      const int base = static_cast<int>(g.verts.size());
      for (Vec3 p : m.positions) g.verts.push_back(Vec3(world * glm::vec4(p, 1.0f)));
      for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const int a = base + static_cast<int>(m.indices[i]), b = base + static_cast<int>(m.indices[i + 1]),
                  d = base + static_cast<int>(m.indices[i + 2]);
        g.tris.insert(g.tris.end(), {a, mirrored ? d : b, mirrored ? b : d});
      }
      if (SolidOf(*shape, world, solid)) g.solids.push_back(solid);
    }
  }
}

namespace {

// "<scene>-<hash>.navmesh", the scene name kept to safe characters.
std::string CacheFileName(const std::string& scene, std::uint64_t hash) {
  std::string name;
  // The cast matters: isalnum is undefined for negative char values, which non-ASCII bytes can be.
  for (char c : scene) name += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
  char h[24];
  // Zero padding to 16 digits gives the suffix a fixed length, which RemoveStaleCaches relies on
  // to cut it off.
  std::snprintf(h, sizeof h, "-%016" PRIx64, hash);
  return name + h + ".navmesh";
}

// Earlier bakes of the same scene are of no more use once it changed.
void RemoveStaleCaches(const std::filesystem::path& kept) {
  const std::string name = kept.filename().string();
  // The suffix is 25 characters and the + 1 keeps its dash: a 29-character name for scene "Hall"
  // leaves "Hall-".
  const std::string prefix = name.substr(0, name.size() - std::string("-0123456789abcdef.navmesh").size() + 1);
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(kept.parent_path(), ec)) {
    const std::string other = e.path().filename().string();
    // Equal length keeps the files of a scene named "Hall-B" from matching the prefix "Hall-".
    if (other != name && other.size() == name.size() && other.starts_with(prefix) && other.ends_with(".navmesh"))
      std::filesystem::remove(e.path(), ec);
  }
}

}  // namespace

// Each error return comes before lastBake_ and the mesh are touched, so a failed bake leaves the
// previous ones in use.
Status NavWorld::Bake() {
  const NavSurface* surface = nullptr;
  for (auto& o : scene_.objects())
    if (auto* s = o->GetComponent<NavSurface>(); s && s->isActiveAndEnabled()) {
      surface = s;
      break;
    }
  if (!surface) return Error{"no active NavSurface in scene '" + scene_.name() + "'"};
  const auto t0 = std::chrono::steady_clock::now();
  NavGeometry geometry;
  CollectGeometry(*surface, geometry);
  const NavBuildSettings settings = surface->settings();
  NavBakeInfo info;
  // The hash covers geometry and settings. It names the cache file and is also what Load checks
  // the contents against, so a changed level misses the old cache.
  info.hash = NavMeshBuilder::Hash(geometry, settings);
  info.triangles = static_cast<int>(geometry.tris.size() / 3);
  if (geometry.tris.empty()) return Error{"NavSurface on '" + surface->gameObject().path() + "': no shapes to bake"};

  std::unique_ptr<NavMesh> mesh;
  if (options_.useCache) {
    info.cacheFile = options_.cacheDir / CacheFileName(scene_.name(), info.hash);
    std::error_code ec;
    if (std::filesystem::exists(info.cacheFile, ec)) {
      auto loaded = NavMesh::Load(info.cacheFile, info.hash);
      if (loaded) {
        mesh = std::move(loaded.value());
        info.fromCache = true;
        ++cacheLoads_;
      } else {
        // A bad cache is no error: mesh stays null, the build below runs, and its Save goes to the
        // same path.
        scene_.engine().log().Warn("navigation: rebaking, the cache is unusable: " + loaded.error());
      }
    }
  }
  if (!mesh) {
    auto built = NavMeshBuilder::Build(geometry, settings);
    if (!built) return Error{"NavSurface on '" + surface->gameObject().path() + "': " + built.error()};
    mesh = std::move(built.value());
    ++builds_;
    if (options_.useCache) {
      // Failing to save costs just a rebuild next time. Older caches are removed only after the
      // new one is written.
      if (Status st = mesh->Save(info.cacheFile); !st)
        scene_.engine().log().Warn("navigation: the bake is not cached: " + st.error());
      else
        RemoveStaleCaches(info.cacheFile);
    }
  }
  info.ok = true;
  info.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  lastBake_ = info;
  SetMesh(std::move(mesh));
  return {};
}

// The old ids must be zeroed before the swap, or SyncObstacle would skip unmoved obstacles or
// remove boxes from the new mesh by stale ids. Agents are placed whatever Update() returns, since
// the whole mesh is new. A null mesh just drops the old one.
void NavWorld::SetMesh(std::unique_ptr<NavMesh> mesh) {
  for (NavObstacle* o : obstacles_) o->carvedId_ = 0;  // ids of the old mesh
  mesh_ = std::move(mesh);
  if (!mesh_) return;
  for (NavObstacle* o : obstacles_) SyncObstacle(*o);
  mesh_->Update();
  PlaceAgents();
}

void NavWorld::PlaceAgents() {
  for (NavAgent* a : agents_) a->MeshChanged(*mesh_);
}

// A second Attach is ignored; a duplicate entry would step the agent twice per frame.
void NavWorld::Attach(NavAgent* a) {
  for (NavAgent* x : agents_)
    if (x == a) return;
  agents_.push_back(a);
}

void NavWorld::Detach(NavAgent* a) { std::erase(agents_, a); }

void NavWorld::Attach(NavObstacle* o) {
  for (NavObstacle* x : obstacles_)
    if (x == o) return;
  obstacles_.push_back(o);
}

// Uncarving comes first, while the id is still at hand. The hole itself closes at the mesh's next
// Update().
void NavWorld::Detach(NavObstacle* o) {
  Uncarve(*o);
  std::erase(obstacles_, o);
}

void NavWorld::Uncarve(NavObstacle& o) {
  if (o.carvedId_ && mesh_) mesh_->RemoveObstacle(o.carvedId_);
  o.carvedId_ = 0;
}

// Brings one obstacle's box in line with its current state by queuing changes; the caller must run
// Update() on the mesh to apply them.
void NavWorld::SyncObstacle(NavObstacle& o) {
  if (!mesh_) return;
  if (!o.carving || !o.isActiveAndEnabled()) {
    if (o.carvedId_) Uncarve(o);
    return;
  }
  const Transform& t = o.transform();
  const Mat4 world = t.localToWorld();
  // An exact match means nothing moved, so no tiles are rebuilt. An obstacle that found the table
  // full has id 0, gets past this test and tries again on each call.
  if (o.carvedId_ && world == o.carvedAt_ && o.center == o.carvedCenter_ && o.size == o.carvedSize_) return;
  Uncarve(o);
  // Carve what the agent's body cannot enter: the box grown by the agent
  // radius, and reaching an agent height down (no one walks under it).
  const NavBuildSettings& bs = mesh_->settings();
  const Vec3 pad(bs.agentRadius, 0, bs.agentRadius);
  const Quat r = t.rotation();
  // The limit allows a tilt of about 0.8 degrees. An upside-down object has y = -1 and takes the
  // bounding-box branch.
  if ((r * kUp).y > 0.9999f) {
    // Turned about Y only: the box keeps its shape.
    const Vec3 f = r * kForward;
    // Adding half the agent height here and lowering the centre by the same amount keeps the top
    // in place and drops the bottom by a full height. A box from 0 to 1 with a 2 m agent gets half
    // height 1.5 around -0.5, so it spans -2 to 1. The abs copes with negative sizes and scales.
    const Vec3 half = glm::abs(o.size * t.lossyScale()) * 0.5f + pad + Vec3(0, bs.agentHeight * 0.5f, 0);
    const Vec3 c = t.TransformPoint(o.center) - Vec3(0, bs.agentHeight * 0.5f, 0);
    o.carvedId_ = mesh_->AddBoxObstacle(c, half, std::atan2(f.x, f.z));
  } else {
    // The bounds start inverted so that the first corner replaces both.
    Vec3 mn(1e30f), mx(-1e30f);
    for (int k = 0; k < 8; ++k) {
      // The three bits of k choose the signs of x, y and z: k = 5 is (+, -, +).
      const Vec3 local = o.center + o.size * 0.5f * Vec3(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1);
      const Vec3 w = t.TransformPoint(local);
      mn = glm::min(mn, w);
      mx = glm::max(mx, w);
    }
    o.carvedId_ = mesh_->AddAabbObstacle(mn - pad - Vec3(0, bs.agentHeight, 0), mx + pad);
  }
  // Warns once per obstacle, as the failed attempt repeats every frame.
  if (!o.carvedId_ && !o.warnedFull_) {
    scene_.engine().log().Warn("navigation: obstacle on '" + o.gameObject().path() +
                               "' not carved: more carving obstacles than NavSurface.maxObstacles");
    o.warnedFull_ = true;
  }
  o.carvedAt_ = world;
  o.carvedCenter_ = o.center;
  o.carvedSize_ = o.size;
}

void NavWorld::UpdateObstacles() {
  if (!mesh_) return;
  for (NavObstacle* o : obstacles_) SyncObstacle(*o);
  // Rebuilt tiles have new polygon ids, so agents must be told before they step again.
  if (mesh_->Update()) PlaceAgents();
}

void NavWorld::BeforeFrame(float) { UpdateObstacles(); }

// Obstacles are synced again because the frame may have moved them, and before the steps so that
// agents walk the current mesh. Carving goes on even when dt is zero.
void NavWorld::AfterFrame(float dt) {
  UpdateObstacles();
  if (!mesh_ || dt <= 0) return;
  for (NavAgent* a : agents_) a->Step(*mesh_, dt);
}

bool NavWorld::SamplePosition(Vec3 p, float maxDistance, Vec3& out) const {
  return mesh_ && mesh_->SamplePosition(p, maxDistance, out);
}

NavPathStatus NavWorld::CalculatePath(Vec3 from, Vec3 to, NavPath& path) const {
  if (!mesh_) {
    path.corners.clear();
    path.status = NavPathStatus::Invalid;
    return path.status;
  }
  return mesh_->CalculatePath(from, to, path);
}

bool NavWorld::IsReachable(Vec3 from, Vec3 to) const { return mesh_ && mesh_->IsReachable(from, to); }

// Returns -1 when there is no path. A partial path still gives its length, so a positive result
// does not prove that the destination can be reached.
float NavWorld::PathLength(Vec3 from, Vec3 to) const {
  NavPath p;
  if (CalculatePath(from, to, p) == NavPathStatus::Invalid) return -1;
  return p.Length();
}

void NavWorld::AppendDebugLines(std::vector<NavDebugLine>& out, unsigned what) const {
  if (!mesh_) return;
  mesh_->AppendDebugLines(out, what);
  if (!(what & kNavDebugAgents)) return;
  const Color yellow{1.0f, 0.85f, 0.1f, 1.0f};
  const Vec3 lift{0, 0.06f, 0};
  for (const NavAgent* a : agents_) {
    // The scratch list is emptied for each agent, or a segment would join one agent's path to the
    // next. Paths of fewer than two corners draw nothing.
    debugCorners_.clear();
    a->AppendPathCorners(debugCorners_);
    for (std::size_t i = 1; i < debugCorners_.size(); ++i)
      out.push_back({debugCorners_[i - 1] + lift, debugCorners_[i] + lift, yellow});
  }
}

}  // namespace ky
