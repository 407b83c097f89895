// Agent steering over a Detour path corridor: the corridor keeps the
// polygons from the agent to its target, findCorners gives the straight
// corners ahead, and movePosition slides the agent along the mesh surface,
// so it never leaves the walkable area. No allocation per step.
#include "platform/nav/nav_agent.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <cmath>
#include <limits>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_world.h"

namespace ky {

namespace {
constexpr int kMaxPath = 512;
constexpr int kMaxCorners = 16;
constexpr float kArriveEpsilon = 0.01f;
constexpr float kMovedEpsilon = 1e-3f;

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }
}  // namespace

struct NavAgentState {
  dtPathCorridor corridor;
  dtPolyRef path[kMaxPath];
  float corners[kMaxCorners * 3];
  unsigned char cornerFlags[kMaxCorners];
  dtPolyRef cornerPolys[kMaxCorners];
  int ncorners = 0;
  bool placed = false;
  bool pending = false;
  bool hasPath = false;
  bool warnedOffMesh = false;
  NavPathStatus status = NavPathStatus::Invalid;
  Vec3 destination{0};
  Vec3 vel{0};
  float remaining = 0;
  Vec3 written{std::numeric_limits<float>::quiet_NaN()};

  Vec3 pos() const {
    const float* p = corridor.getPos();
    return {p[0], p[1], p[2]};
  }
  Vec3 corner(int i) const { return {corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]}; }

  // No path and none asked for: what ResetPath, a warp and disabling leave.
  void DropPath() {
    pending = false;
    hasPath = false;
    status = NavPathStatus::Invalid;
    remaining = 0;
    ncorners = 0;
  }
};

NavAgent::NavAgent() : s_(std::make_unique<NavAgentState>()) { s_->corridor.init(kMaxPath); }
NavAgent::~NavAgent() = default;

bool NavAgent::SetDestination(Vec3 target) {
  if (!isActiveAndEnabled()) return false;
  if (!world_ || !world_->mesh() || !s_->placed) {
    // Computed when the mesh is baked and the agent placed.
    s_->destination = target;
    s_->pending = true;
    return true;
  }
  NavMesh& mesh = *world_->mesh();
  // The patrol asks for the same point every frame: keep a path that is
  // still whole.
  if (s_->hasPath && glm::length(target - s_->destination) < 1e-4f &&
      s_->corridor.isValid(s_->corridor.getPathCount(), &mesh.query(), &mesh.filter()))
    return true;
  return ComputePath(mesh, target);
}

Vec3 NavAgent::destination() const { return s_->destination; }

bool NavAgent::Warp(Vec3 position) {
  if (!isActiveAndEnabled() || !world_ || !world_->mesh()) return false;
  NavMesh& mesh = *world_->mesh();
  const Vec3 ext = mesh.queryExtents() * 2.0f;
  dtPolyRef ref = 0;
  Vec3 nearest;
  mesh.query().findNearestPoly(&position.x, &ext.x, &mesh.filter(), &ref, &nearest.x);
  if (!ref) return false;
  s_->corridor.reset(ref, &nearest.x);
  s_->placed = true;
  s_->DropPath();
  s_->vel = Vec3(0);
  WriteTransform();
  return true;
}

void NavAgent::ResetPath() {
  s_->DropPath();
  if (s_->placed) s_->corridor.reset(s_->corridor.getFirstPoly(), s_->corridor.getPos());
}

bool NavAgent::pathPending() const { return s_->pending; }
float NavAgent::remainingDistance() const { return s_->hasPath ? s_->remaining : 0.0f; }
bool NavAgent::hasPath() const { return s_->hasPath; }
NavPathStatus NavAgent::pathStatus() const { return s_->status; }
Vec3 NavAgent::velocity() const { return s_->vel; }
bool NavAgent::isOnNavMesh() const { return s_->placed; }
Vec3 NavAgent::steeringTarget() const {
  if (s_->hasPath && s_->ncorners > 0) return s_->corner(0);
  return s_->placed ? s_->pos() : transform().position();
}

void NavAgent::AppendPathCorners(std::vector<Vec3>& out) const {
  if (!s_->placed || !s_->hasPath) return;
  out.push_back(s_->pos());
  for (int i = 0; i < s_->ncorners; ++i) out.push_back(s_->corner(i));
}

void NavAgent::OnEnable() {
  world_ = scene().GetSystem<NavWorld>();
  if (!world_) {
    engine().log().Warn("NavAgent on '" + gameObject().path() + "': navigation is not installed (InstallNav)");
    return;
  }
  world_->Attach(this);
  // Snap at once, so code that enables the agent can set a path right away.
  if (world_->mesh()) Place(*world_->mesh());
}

void NavAgent::OnDisable() {
  if (world_) world_->Detach(this);
  world_ = nullptr;
  s_->placed = false;
  s_->DropPath();
  s_->vel = Vec3(0);
}

void NavAgent::Place(NavMesh& mesh) {
  const Vec3 foot = transform().position() - Vec3(0, baseOffset, 0);
  const Vec3 ext = mesh.queryExtents() * 2.0f;
  dtPolyRef ref = 0;
  Vec3 nearest;
  mesh.query().findNearestPoly(&foot.x, &ext.x, &mesh.filter(), &ref, &nearest.x);
  s_->hasPath = false;
  s_->ncorners = 0;
  s_->remaining = 0;
  s_->vel = Vec3(0);
  if (!ref) {
    s_->placed = false;
    if (!s_->warnedOffMesh)
      engine().log().Warn("NavAgent on '" + gameObject().path() + "': no navigation mesh near the object");
    s_->warnedOffMesh = true;
    return;
  }
  s_->corridor.reset(ref, &nearest.x);
  s_->placed = true;
  WriteTransform();
}

void NavAgent::MeshChanged(NavMesh& mesh) {
  const bool wanted = s_->pending || s_->hasPath;
  if (!s_->placed || !mesh.detour().isValidPolyRef(s_->corridor.getFirstPoly())) {
    // Our polygon went with the rebuilt tile: find the one under us now.
    const Vec3 keep = s_->vel;
    Place(mesh);
    s_->vel = keep;
  }
  if (s_->placed && wanted) {
    s_->pending = false;
    ComputePath(mesh, s_->destination);
  }
}

bool NavAgent::ComputePath(NavMesh& mesh, Vec3 target) {
  dtNavMeshQuery& q = mesh.query();
  const Vec3 ext = mesh.queryExtents();
  dtPolyRef endRef = 0;
  Vec3 end;
  q.findNearestPoly(&target.x, &ext.x, &mesh.filter(), &endRef, &end.x);
  if (!endRef) return false;
  const Vec3 start = s_->pos();
  int n = 0;
  const dtStatus st =
      q.findPath(s_->corridor.getFirstPoly(), endRef, &start.x, &end.x, &mesh.filter(), s_->path, &n, kMaxPath);
  if (dtStatusFailed(st) || n == 0) return false;
  const bool partial = (st & DT_PARTIAL_RESULT) || s_->path[n - 1] != endRef;
  if (partial) q.closestPointOnPoly(s_->path[n - 1], &end.x, &end.x, nullptr);
  s_->corridor.setCorridor(&end.x, s_->path, n);
  s_->destination = target;
  s_->pending = false;
  s_->hasPath = true;
  s_->status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
  UpdateCorners(mesh);
  return true;
}

void NavAgent::UpdateCorners(NavMesh& mesh) {
  s_->ncorners = s_->corridor.findCorners(s_->corners, s_->cornerFlags, s_->cornerPolys, kMaxCorners, &mesh.query(),
                                          &mesh.filter());
  Vec3 prev = s_->pos();
  float d = 0;
  for (int i = 0; i < s_->ncorners; ++i) {
    d += glm::length(s_->corner(i) - prev);
    prev = s_->corner(i);
  }
  // More corners than we keep: the rest is at least the straight line.
  if (s_->ncorners == kMaxCorners && !(s_->cornerFlags[kMaxCorners - 1] & DT_STRAIGHTPATH_END)) {
    const float* t = s_->corridor.getTarget();
    d += glm::length(Vec3(t[0], t[1], t[2]) - prev);
  }
  s_->remaining = d;
}

void NavAgent::WriteTransform() {
  s_->written = s_->pos() + Vec3(0, baseOffset, 0);
  transform().SetPosition(s_->written);
}

void NavAgent::Step(NavMesh& mesh, float dt) {
  NavAgentState& s = *s_;
  if (!s.placed) return;
  // Moved by code since our last step: carry on from there.
  if (glm::length(transform().position() - s.written) > kMovedEpsilon) {
    const bool wanted = s.hasPath;
    Place(mesh);
    if (wanted && s.placed) ComputePath(mesh, s.destination);
    if (!s.placed) return;
  }

  const Vec3 pos = s.pos();
  if (s.hasPath) {
    UpdateCorners(mesh);
    // After sliding along a wall the corridor may bend needlessly: take the
    // shortcut to the corner after next when it is in plain view.
    if (s.ncorners > 1) {
      s.corridor.optimizePathVisibility(&s.corners[3], 30.0f * std::max(radius, 0.1f), &mesh.query(), &mesh.filter());
      UpdateCorners(mesh);
    }
  }
  const float stopAt = std::max(stoppingDistance, 0.0f);
  const bool going = s.hasPath && !isStopped && s.ncorners > 0 && s.remaining > stopAt + kArriveEpsilon;
  Vec3 dir(0);
  Vec3 desired(0);
  if (going) {
    dir = Normalized(Flat(s.corner(0) - pos));
    float v = std::max(speed, 0.0f);
    // Braking: the speed from which `acceleration` stops us in what is left.
    if (autoBraking && acceleration > 0) v = std::min(v, std::sqrt(2.0f * acceleration * (s.remaining - stopAt)));
    desired = dir * v;
  }
  if (s.hasPath && !isStopped && !going) s.vel = Vec3(0);  // there: no creeping past the end
  s.vel = acceleration > 0 ? MoveTowards(s.vel, desired, acceleration * dt) : desired;
  // `speed` is a cap: lowering it (to 0 for a pause) takes effect at once.
  if (const float cap = std::max(speed, 0.0f); glm::length(s.vel) > cap) s.vel = Normalized(s.vel) * cap;
  Vec3 step = s.vel * dt;
  float stepLen = glm::length(step);
  bool arrived = false;
  // Never run past the end (or the stopping point) within one step.
  if (going && (s.cornerFlags[0] & DT_STRAIGHTPATH_END)) {
    const float left = s.remaining - stopAt;
    if (stepLen >= left) {
      step = dir * std::max(left, 0.0f);
      arrived = true;
    }
  }
  if (stepLen <= 0 && !arrived) {
    if (s.hasPath) UpdateCorners(mesh);
    return;
  }
  const Vec3 want = pos + step;
  s.corridor.movePosition(&want.x, &mesh.query(), &mesh.filter());
  const Vec3 moved = s.pos() - pos;
  if (arrived) {
    s.vel = Vec3(0);
  } else if (dt > 0) {
    // Held back by a wall: keep the speed we really have.
    const Vec3 real = Flat(moved) / dt;
    if (glm::length(real) < glm::length(s.vel)) s.vel = real;
  }
  if (s.hasPath) UpdateCorners(mesh);
  WriteTransform();
  if (updateRotation) {
    const Vec3 face = Flat(glm::length(s.vel) > 1e-3f ? s.vel : moved);
    if (glm::length(face) > 1e-4f) {
      Transform& t = transform();
      t.SetRotation(RotateTowards(t.rotation(), LookRotation(face, kUp), std::max(angularSpeed, 0.0f) * dt));
    }
  }
}

}  // namespace ky
