// A scene: the tree of objects and their components, the systems that serve
// them (physics, navigation, animation, UI, ...), and the delayed calls.
//
// One frame (Scene::Frame) runs, in this order:
//   1. OnStart of every component that became active and enabled since the
//      last frame and has not started (creation order);
//   2. the physics steps owed by the accumulated time (0.02 s each, at most
//      kMaxPhysicsSteps per frame); in each: OnPhysicsStep of every ticking
//      component, then each system's PhysicsStep (which simulates and
//      delivers trigger-stay and collision-start callbacks);
//   3. each system's BeforeFrame;
//   4. OnFrame of every active, enabled ticking component (creation order);
//   5. the delayed calls that have fallen due (by due time, then by the
//      order they were asked for); a call made for 0 s runs next frame;
//   6. each system's AfterFrame (animation, agents, UI layout, audio, ...);
//   7. objects marked for destruction are destroyed.
// Components enabled during a frame tick from the next one.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/game_object.h"

namespace ky {

class Engine;
struct Operation;

// A per-scene service driven by the frame loop. Systems are created by the
// factories registered with the engine, one set per scene.
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  virtual void PhysicsStep(float /*dt*/) {}
  virtual void BeforeFrame(float /*dt*/) {}
  virtual void AfterFrame(float /*dt*/) {}
  // Called once the scene's objects are loaded and created.
  virtual void SceneLoaded() {}
};

class Scene {
 public:
  static constexpr int kMaxPhysicsSteps = 8;

  Scene(Engine& engine, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  Engine& engine() const { return engine_; }
  const Clock& clock() const;

  // Creates an object (active by default) under `parent`, or as a root.
  // While the scene is loading, activation waits for Activate().
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // Marks an object and its children for destruction at the end of the frame.
  void Destroy(GameObject& object);
  const std::vector<GameObject*>& roots() const { return roots_; }
  // Object at a path "Root/Child/Grandchild"; nullptr if none.
  GameObject* Find(std::string_view path) const;
  // First object with the tag (active ones only unless includeHidden).
  GameObject* FindWithTag(std::string_view tag, bool includeHidden = false) const;
  // Every object, in creation order.
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  // First component of type T on any object, in creation order.
  template <class T>
  T* FindComponent(bool includeHidden = true) const {
    for (auto& o : objects_)
      if (includeHidden || o->activeInHierarchy())
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }

  // Runs the creation and enable hooks of every active object; the loader
  // calls this once every object and field is in place. Until then objects
  // stay dormant.
  void Activate();
  bool activated() const { return activated_; }

  // Copies `original` (and its children and components, with their
  // scene-set values) under `parent`. References inside the copied subtree
  // point into the copy. Provided by the scene loader.
  using Instantiator = std::function<GameObject*(Scene&, GameObject& original, GameObject* parent)>;
  void SetInstantiator(Instantiator fn) { instantiator_ = std::move(fn); }
  GameObject* Instantiate(GameObject& original, GameObject* parent);

  // Systems.
  template <class T>
  T* GetSystem() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }
  SceneSystem& AddSystem(std::unique_ptr<SceneSystem> system);

  // One frame of `dt` seconds (see the order above). The engine advances
  // the clock before calling it.
  void Frame(float dt);

  // Delayed calls (used through Component::CallLater).
  void ScheduleCall(Component& c, const Operation& op, float seconds);
  void CancelCalls(const Component& c, std::string_view op);
  bool IsCallPending(const Component& c, std::string_view op) const;
  std::size_t pendingCallCount() const { return calls_.size(); }

  // Alive while the scene exists; single-instance slots watch it.
  std::weak_ptr<void> lifeToken() const { return life_; }

  // Opaque data a loader keeps with the scene (its parsed source, for
  // Instantiate).
  std::shared_ptr<void> loaderData;

 private:
  friend class GameObject;
  friend class Component;
  void ObjectActivated(GameObject& o);
  // Updates active-in-hierarchy below `root` and runs the hooks of each
  // object whose state changed.
  void PropagateActive(GameObject& root);
  void ComponentLive(Component& c, bool live);
  void UpdateLive(Component& c);
  void RunStarts();
  void RunCalls();
  void DestroyPending();
  void NormalizeLists();
  static void InsertSorted(std::vector<Component*>& list, Component* c);
  static void RemoveFrom(std::vector<Component*>& list, Component* c);

  Engine& engine_;
  std::string name_;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
  bool activated_ = false;
  std::uint64_t nextSerial_ = 1;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<std::unique_ptr<SceneSystem>> systems_;
  std::vector<Component*> frameList_, physicsList_, startList_;
  std::vector<Component*> startBatch_;  // scratch for RunStarts
  std::vector<GameObject*> toDestroy_;
  std::vector<GameObject*> activeChanges_;
  bool iterating_ = false;
  bool listsDirty_ = false;
  float physicsAccumulator_ = 0;

  struct Call {
    Component* target;
    const Operation* op;
    double due;
    std::uint64_t seq;
  };
  std::vector<Call> calls_;
  std::vector<Call> dueBatch_;
  std::uint64_t nextCallSeq_ = 0;
  Instantiator instantiator_;
};

}  // namespace ky
