// A single-instance slot (the pause authority, the inventory, ...): the first
// live instance that claims it wins; an instance whose scene has been
// unloaded counts as absent, so the next scene's instance can claim it.
#pragma once
#include <memory>

#include "platform/core/component.h"

namespace ky {

std::weak_ptr<void> SceneLifeToken(const Component& c);

template <class T>
class InstanceSlot {
 public:
  // The live instance, or nullptr.
  T* Get() const { return alive_.expired() ? nullptr : ptr_; }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  // Claims the slot when it holds no live instance; true if `c` now holds it.
  bool Claim(T* c) {
    if (Get()) return Get() == c;
    ptr_ = c;
    alive_ = SceneLifeToken(*c);
    return true;
  }
  void Clear() {
    ptr_ = nullptr;
    alive_.reset();
  }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<void> alive_;
};

}  // namespace ky
