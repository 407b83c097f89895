/*
 * Maintains the object tree and the active state derived from it. An object's parent link and the
 * child or root list that holds it change together. Before the scene is activated, changes are
 * only recorded; afterwards the scene is told, so that it can bring components up to date.
 */
#include "platform/core/game_object.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace ky {

GameObject::GameObject(Scene& scene, std::string name) : scene_(scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
  assert(layer >= 0 && layer < 32 && "layers are 0-31");
  layer_ = layer;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (!scene_.activated()) return;
  scene_.PropagateActive(*this);
}

// Recomputes the flag for the whole subtree and collects the objects whose state flipped, parents
// before children. A child whose own flag is off stays inactive when its parent is shown, and is
// not collected.
void GameObject::UpdateActiveInHierarchy(bool parentActive, std::vector<GameObject*>& changed) {
  bool now = parentActive && activeSelf_;
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    changed.push_back(this);
  }
  for (GameObject* c : children_) c->UpdateActiveInHierarchy(now, changed);
}

void GameObject::SetParent(GameObject* parent, bool keepWorld) {
  if (parent == parent_) return;
  // Walks up from the new parent; meeting this object there would close a loop, and the recursions
  // over children and paths would not end.
  for (GameObject* p = parent; p; p = p->parent_)
    if (p == this) {
      std::fprintf(stderr, "kurayami: SetParent would make '%s' its own ancestor\n", name_.c_str());
      std::abort();
    }
  // The world pose is read while the old parent is still linked, and put back after the move. Only
  // position and rotation are restored.
  Vec3 pos = transform_.position();
  Quat rot = transform_.rotation();
  auto& fromList = parent_ ? parent_->children_ : scene_.roots_;
  fromList.erase(std::remove(fromList.begin(), fromList.end(), this), fromList.end());
  parent_ = parent;
  (parent_ ? parent_->children_ : scene_.roots_).push_back(this);
  if (keepWorld) {
    transform_.SetPosition(pos);
    transform_.SetRotation(rot);
  }
  if (scene_.activated()) scene_.PropagateActive(*this);
}

// Takes one name per round: "a/b" finds child a, then b below it. The first child of a matching
// name is taken with no going back, so a second "a" that holds the b is not tried. An empty path
// gives nullptr.
GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (GameObject* c : cur->children_)
      if (c->name_ == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return cur == this ? nullptr : const_cast<GameObject*>(cur);
}

std::size_t GameObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene_.roots_;
  return static_cast<std::size_t>(std::find(list.begin(), list.end(), this) - list.begin());
}

std::string GameObject::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

// Owner, hooks, type and serial are filled in before the scene hears of the component, since
// activation can run its code. The reference stays valid because the list moves only the owning
// pointer.
Component& GameObject::Attach(std::unique_ptr<Component> c, unsigned hooks, std::type_index type) {
  Component& ref = *c;
  ref.owner_ = this;
  ref.hooks_ = hooks;
  ref.type_ = scene_.engine().registry().Find(type);
  ref.serial_ = scene_.nextSerial_++;
  components_.push_back(std::move(c));
  // On an inactive object or in a scene not yet activated, this notice is left out until
  // activation.
  if (scene_.activated() && activeInHierarchy_) scene_.ObjectActivated(*this);
  return ref;
}

}  // namespace ky
