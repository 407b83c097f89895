// NavWorld: the scene's navigation system. It bakes the mesh when the scene
// has loaded (if an active NavSurface exists), reusing a cache file keyed by
// the hash of the geometry and settings (one file per scene: a new bake
// removes that scene's older ones); keeps the carving obstacles in the
// mesh (in BeforeFrame and again in AfterFrame, so changes made by
// components or by other systems are applied before agents move); and moves
// the agents in AfterFrame. Queries answer for tools, the scene checker and
// game code.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/core/result.h"
#include "platform/core/scene.h"
#include "platform/nav/nav_types.h"

namespace ky {

class NavAgent;
class NavMesh;
class NavObstacle;
class NavSurface;

struct NavOptions {
  // Folder of the bake cache; empty: DefaultNavCacheDir().
  std::filesystem::path cacheDir;
  // Off: always bake, never read or write the cache.
  bool useCache = true;
};

// $XDG_CACHE_HOME/kurayami/navmesh, else ~/.cache/kurayami/navmesh.
std::filesystem::path DefaultNavCacheDir();

struct NavBakeInfo {
  bool ok = false;         // a mesh is in use
  bool fromCache = false;  // it was read from the cache, not baked
  std::uint64_t hash = 0;  // key of the geometry and settings
  int triangles = 0;       // input triangles
  double milliseconds = 0; // time to bake or load
  std::filesystem::path cacheFile;
};

class NavWorld : public SceneSystem {
 public:
  NavWorld(Scene& scene, NavOptions options);
  ~NavWorld() override;

  void SceneLoaded() override;
  void BeforeFrame(float dt) override;
  void AfterFrame(float dt) override;

  // Bakes (or loads from the cache) from the first active NavSurface and
  // places the agents on the new mesh.
  Status Bake();
  // Uses a mesh made elsewhere (tools, tests).
  void SetMesh(std::unique_ptr<NavMesh> mesh);
  NavMesh* mesh() const { return mesh_.get(); }
  bool ready() const { return mesh_ != nullptr; }
  const NavBakeInfo& lastBake() const { return lastBake_; }
  // How many bakes built a mesh from triangles, and how many read the cache.
  int buildCount() const { return builds_; }
  int cacheLoadCount() const { return cacheLoads_; }

  // The world-space triangles and solids a surface bakes from (see NavSurface).
  void CollectGeometry(const NavSurface& surface, NavGeometry& out) const;

  // Queries (false / Invalid without a mesh); see NavMesh.
  bool SamplePosition(Vec3 p, float maxDistance, Vec3& out) const;
  NavPathStatus CalculatePath(Vec3 from, Vec3 to, NavPath& path) const;
  bool IsReachable(Vec3 from, Vec3 to) const;
  // Length of a complete or partial path between the points; -1 without one.
  float PathLength(Vec3 from, Vec3 to) const;

  // Applies obstacle changes now and re-plans the agents if the mesh changed.
  void UpdateObstacles();

  // Appends debug segments: polygon edges, agents' paths, carving boxes.
  void AppendDebugLines(std::vector<NavDebugLine>& out, unsigned what = kNavDebugAll) const;

  Scene& scene() const { return scene_; }

 private:
  friend class NavAgent;
  friend class NavObstacle;
  void Attach(NavAgent* a);
  void Detach(NavAgent* a);
  void Attach(NavObstacle* o);
  void Detach(NavObstacle* o);
  void SyncObstacle(NavObstacle& o);
  void Uncarve(NavObstacle& o);
  void PlaceAgents();

  Scene& scene_;
  NavOptions options_;
  std::unique_ptr<NavMesh> mesh_;
  NavBakeInfo lastBake_;
  int builds_ = 0, cacheLoads_ = 0;
  std::vector<NavAgent*> agents_;
  std::vector<NavObstacle*> obstacles_;
  mutable std::vector<Vec3> debugCorners_;
};

}  // namespace ky
