// The base of every component. The platform calls its hooks:
//   OnCreate      once, when its object is first active in the hierarchy
//                 (for a scene: after every object and field is loaded);
//   OnEnable      each time it becomes active and enabled;
//   OnStart       once, before its first frame step, the first time it is
//                 active and enabled;
//   OnPhysicsStep every fixed physics step (50 per second);
//   OnFrame       every frame;
//   OnDisable     each time it stops being active and enabled;
//   OnTriggerStay once per physics step for each collider inside its trigger;
//   OnCollisionStart on a body's first contact with another.
// Only components that override OnFrame / OnPhysicsStep are visited by the
// loop (opt-in ticking). See Scene::Frame for the order within a frame.
#pragma once
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace ky {

class GameObject;
class Transform;
class Scene;
class Engine;
class Collider;
struct Collision;
struct ComponentType;

enum ComponentHook : unsigned {
  kHookFrame = 1u << 0,
  kHookPhysics = 1u << 1,
};

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Scene& scene() const;
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  // Enables or disables the component (OnEnable / OnDisable when its object is active).
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // The registered type (nullptr for a type the registry does not know).
  const ComponentType* type() const { return type_; }

  // Delayed calls: run the registered operation `op` (no argument) of this
  // component after `seconds`. It runs even while the object is hidden and
  // dies with the scene. An unregistered name is a programming error.
  void CallLater(std::string_view op, float seconds);
  // Cancels this component's pending calls of `op`.
  void CancelCall(std::string_view op);
  // Cancels all of this component's pending calls.
  void CancelAllCalls();
  bool IsCallPending(std::string_view op) const;

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnPhysicsStep() {}
  virtual void OnFrame() {}
  virtual void OnDisable() {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnCollisionStart(const Collision& /*contact*/) {}

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* owner_ = nullptr;
  const ComponentType* type_ = nullptr;
  std::uint64_t serial_ = 0;  // creation order within the scene
  unsigned hooks_ = 0;
  bool enabled_ = true;
  bool live_ = false;     // active and enabled, as last notified
  bool created_ = false;  // OnCreate has run
  bool started_ = false;  // OnStart has run
};

// Which ticking hooks T overrides.
template <class T>
constexpr unsigned HooksOf() {
  unsigned h = 0;
  if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) h |= kHookFrame;
  if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>) h |= kHookPhysics;
  return h;
}

}  // namespace ky
