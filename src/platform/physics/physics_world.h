// The physics world of one scene (a SceneSystem added by InstallPhysics):
// steps the simulation at the fixed 0.02 s, one step per PhysicsStep call,
// then calls, on every enabled component of the objects involved:
//   OnTriggerStay(other)     once per step for each collider overlapping a
//                            trigger, on both the trigger's object and the
//                            other's. A pair counts only when at least one
//                            of the two belongs to a Rigidbody (static
//                            scenery inside a static trigger is not
//                            reported). Sleeping bodies are still reported.
//   OnCollisionStart(c)      on the step where two non-trigger colliders, at
//                            least one on a dynamic body, first touch; again
//                            after they have separated (each bounce counts).
// Queries (rays, overlaps) see the colliders where they were when the
// frame's logic began: the world syncs collider poses and sizes from the
// scene at each step, and before the frame's OnFrame calls when no step ran
// in that frame. Something moved during OnFrame is seen from the next frame
// on, or at once after SyncTransforms().
//
// Components reach it with scene().GetSystem<PhysicsWorld>().
#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/debug_line.h"
#include "platform/core/math.h"
#include "platform/core/scene.h"

class btCollisionObject;

namespace ky {

class Collider;
class Rigidbody;
class GameObject;

// Every layer but 2, the layer that rays ignore unless asked for it.
inline constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);
inline constexpr std::uint32_t kAllLayers = 0xffffffffu;
// Rays asked for an infinite length stop at this distance.
inline constexpr float kMaxRayDistance = 1000.0f;

// Whether queries hit trigger colliders. They do not by default: the sight
// and interaction rays must pass through volumes like a detection sphere.
enum class QueryTriggers { Ignore, Collide };

struct RaycastHit {
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;  // the collider's object
  Rigidbody* rigidbody = nullptr;    // the collider's body, or nullptr
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};  // unit surface normal at the hit, facing the ray
  float distance = 0;
};

// What OnCollisionStart receives, seen from the component's own collider.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  GameObject* gameObject = nullptr;  // the other collider's object
  Rigidbody* rigidbody = nullptr;    // the other's body, or nullptr
  Collider* thisCollider = nullptr;  // the collider of the receiving object
  Vec3 point{0, 0, 0};               // world contact point
  Vec3 normal{0, 0, 0};              // unit, from the other collider toward this one
  // The other's velocity minus this one's, as they were before the step
  // that brought them together (its length is the impact speed).
  Vec3 relativeVelocity{0, 0, 0};
};

// A coloured line segment of the debug view, in world space.

class PhysicsWorld : public SceneSystem {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;

  void PhysicsStep(float dt) override;
  void BeforeFrame(float dt) override;
  void SceneLoaded() override;

  // The nearest hit along the ray within maxDistance, on colliders whose
  // object's layer is in layerMask. Colliders that contain the origin are
  // not hit. A zero direction hits nothing.
  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit,
               float maxDistance = std::numeric_limits<float>::infinity(),
               std::uint32_t layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Ignore);
  // Fills `buffer` with up to bufferSize hits (one per collider, nearest
  // first) and returns their count; allocates nothing. When there are more
  // hits than room, the nearest are kept.
  int RaycastNonAlloc(Vec3 origin, Vec3 direction, RaycastHit* buffer, int bufferSize,
                      float maxDistance = std::numeric_limits<float>::infinity(),
                      std::uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggers triggers = QueryTriggers::Ignore);
  // Colliders overlapping the sphere, up to bufferSize, in no set order;
  // returns their count and allocates nothing.
  int OverlapSphere(Vec3 center, float radius, Collider** buffer, int bufferSize,
                    std::uint32_t layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Ignore);

  // Reads every collider's and kinematic body's pose from the scene now
  // (the world does it by itself at each step and before each frame).
  void SyncTransforms();

  // The world's gravity, (0, -9.81, 0) unless set; bodies with useGravity
  // off ignore it.
  Vec3 gravity() const;
  void SetGravity(Vec3 g);

  // Appends the wireframes of every collider in the world: static ones
  // green, triggers yellow, awake bodies cyan, sleeping bodies grey,
  // kinematic bodies blue.
  void AppendDebugLines(std::vector<DebugLine>& out) const;

  // Enabled colliders and bodies.
  std::size_t colliderCount() const { return colliders_.size(); }
  std::size_t bodyCount() const { return bodies_.size(); }
  // Physics steps run so far.
  std::uint64_t stepCount() const { return stepCount_; }

 private:
  friend class Collider;
  friend class Rigidbody;
  struct Bullet;
  struct RayCollector;
  struct TriggerPair {
    Collider* trigger;
    Collider* other;
  };
  struct ContactEvent {
    Collider* a;
    Collider* b;
    Vec3 point, normalOnB, velocityA, velocityB;
  };

  // The world of the component's scene. A collider or body in a scene
  // without one is a setup mistake that would fail silently later, so it
  // stops the program at once, naming `what` and the object.
  static PhysicsWorld& Require(Component& c, const char* what);
  void ColliderEnabled(Collider& c);
  void ColliderDisabled(Collider& c);
  void BodyEnabled(Rigidbody& b);
  void BodyDisabled(Rigidbody& b);
  void Resolve();
  void AttachCollider(Collider& c);
  void PlaceStandalone(Collider& c);
  void RemoveStandalone(Collider& c);
  void RefuseCollider(Collider& c);
  void BuildBody(Rigidbody& b);
  void RemoveBody(Rigidbody& b);
  void ApplySettings(Rigidbody& b, bool force);
  bool SyncCollider(Collider& c);
  void SyncBody(Rigidbody& b);
  void WakeBodiesTouching(const btCollisionObject& o);
  void WriteBack(Rigidbody& b);
  void FindTriggerPairs();
  void FindContacts();
  void Deliver();
  static Collider* ColliderOf(const void* object, int childIndex);
  // For the query helpers: whether the collider has an exact ray test, the
  // test itself in world space (origin outside the shape), its child index.
  static bool HasExactRay(const Collider& c);
  static bool ExactRay(const Collider& c, Vec3 origin, Vec3 dir, float maxT, float& t, Vec3& normal);
  static int ChildIndex(const Collider& c);

  Scene& scene_;
  std::unique_ptr<Bullet> bt_;
  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  std::vector<Collider*> triggers_;
  bool structureDirty_ = false;
  bool triggersDirty_ = false;
  bool steppedThisFrame_ = false;
  std::uint32_t nextId_ = 1;
  std::uint64_t stepCount_ = 0;
  // Scratch kept between steps so that a steady step allocates nothing.
  std::vector<const void*> candidates_;
  std::vector<TriggerPair> stays_;
  std::vector<std::uint64_t> touching_, touchingNext_;
  std::vector<ContactEvent> contacts_;
};

}  // namespace ky
