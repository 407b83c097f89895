// NavAgent: moves its object over the scene's navigation mesh toward a
// destination, along the polygon corridor of a computed path (never through
// walls), accelerating toward `speed` and turning the object toward its
// motion. Paths are computed at once by SetDestination: pathPending() is
// true only while the mesh is not baked yet or the agent not yet placed on
// it. Agents move in NavWorld::AfterFrame, after every component's frame
// step and the delayed calls.
//
// Disabled, the agent leaves its object alone (code may place it freely);
// enabled again, it snaps to the mesh point nearest its object. Moving the
// object of an enabled agent by code places the agent there too.
#pragma once
#include <memory>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/nav/nav_types.h"

namespace ky {

class NavWorld;
class NavMesh;
struct NavAgentState;

class NavAgent : public Component {
 public:
  float speed = 3.5f;          // top speed, m/s; lowering it slows the agent at once
  float acceleration = 8.0f;   // m/s^2, to speed up, slow down and turn the velocity
  float angularSpeed = 120.0f; // degrees/s the object turns toward its motion
  bool autoBraking = true;     // slow down to stop at the destination; off: arrive at full speed
  float stoppingDistance = 0;  // stop this far before the destination
  bool isStopped = false;      // halts (slowing down) but keeps the path
  bool updateRotation = true;  // turn the object toward its motion
  float radius = 0.35f;        // for the debug view; the mesh is baked for NavSurface's radius
  float height = 2.0f;
  float baseOffset = 0;        // the object's pivot above the agent's feet

  NavAgent();
  ~NavAgent() override;

  // Asks for a path to `target` (its nearest mesh point). False when the
  // agent is disabled or no mesh point lies near `target`; the previous
  // path is then kept.
  bool SetDestination(Vec3 target);
  // The destination last asked for.
  Vec3 destination() const;
  // Teleports onto the mesh point nearest `position` and clears the path.
  // False when the agent is disabled or no mesh point is near.
  bool Warp(Vec3 position);
  // Forgets the path; the agent slows to a stop.
  void ResetPath();

  // True while a destination waits to be computed (mesh not baked yet).
  bool pathPending() const;
  // Distance along the path corridor to its end (0 without a path).
  float remainingDistance() const;
  bool hasPath() const;
  // Complete, or partial when the destination cannot be reached.
  NavPathStatus pathStatus() const;
  // Current velocity, m/s (horizontal).
  Vec3 velocity() const;
  // True once the agent stands on the mesh.
  bool isOnNavMesh() const;
  // Next corner the agent steers to (its position without a path).
  Vec3 steeringTarget() const;

  // Appends the corners ahead (position first) for the debug view.
  void AppendPathCorners(std::vector<Vec3>& out) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavWorld;
  // Called by the world.
  void Place(NavMesh& mesh);
  bool ComputePath(NavMesh& mesh, Vec3 target);
  void Step(NavMesh& mesh, float dt);
  void MeshChanged(NavMesh& mesh);
  void UpdateCorners(NavMesh& mesh);
  void WriteTransform();

  NavWorld* world_ = nullptr;
  std::unique_ptr<NavAgentState> s_;
};

}  // namespace ky
