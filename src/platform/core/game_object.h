// An object of a scene: a name, a tag, a layer, an active flag, a transform,
// an ordered list of children and the components attached to it. Objects are
// owned by their scene; create them through Scene::CreateObject.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace ky {

class Scene;

class GameObject {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  // Layer 0-31; 0 is the default layer, 2 the one rays ignore by default.
  int layer() const { return layer_; }
  void SetLayer(int layer);

  // The object's own flag, and whether it and every ancestor are active.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Shows or hides the object; components below it get their enable/disable
  // (and, the first time, creation and first-active) hooks.
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  GameObject* parent() const { return parent_; }
  // Moves the object under `parent` (nullptr: a root), at the end of its
  // children. With keepWorld the world position and rotation are kept.
  void SetParent(GameObject* parent, bool keepWorld = true);
  std::size_t childCount() const { return children_.size(); }
  GameObject* child(std::size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  const std::vector<GameObject*>& children() const { return children_; }
  // Direct child by name, or a descendant by a path "a/b/c"; nullptr if none.
  GameObject* FindChild(std::string_view nameOrPath) const;
  // Position among the parent's children (or among the scene's roots).
  std::size_t siblingIndex() const;
  // Slash-separated names from the scene root, for messages.
  std::string path() const;

  Scene& scene() const { return scene_; }

  // Components, in the order they were added.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // This object's first T, else the first found depth-first below it.
  template <class T>
  T* GetComponentInChildren(bool includeHidden = false) const {
    if (auto* t = GetComponent<T>()) return t;
    for (auto* ch : children_)
      if (includeHidden || ch->activeInHierarchy())
        if (auto* t = ch->GetComponentInChildren<T>(includeHidden)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeHidden = true) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto* ch : children_)
      if (includeHidden || ch->activeInHierarchy()) ch->GetComponentsInChildren(out, includeHidden);
  }
  // Nearest T on this object or an ancestor.
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  // Adds a component of a registered type (asserts when T is not registered).
  template <class T>
  T* AddComponent() {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    Attach(std::move(c), HooksOf<T>(), typeid(T));
    return raw;
  }
  // Adds a component made elsewhere (the scene loader); `hooks` says which
  // per-frame hooks it overrides.
  Component& Attach(std::unique_ptr<Component> c, unsigned hooks, std::type_index type);

 private:
  friend class Scene;
  void UpdateActiveInHierarchy(bool parentActive, std::vector<GameObject*>& changed);

  Scene& scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set when the scene activates the object
  bool created_ = false;            // creation hooks have run
  Transform transform_;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace ky
