/*
 * The parts of a component that need its object, scene or engine, all reached through the owner
 * pointer. That pointer is set when the component is attached, after construction, so none of
 * these may be called from a component's constructor. Delayed calls are checked here and then kept
 * by the scene.
 */
#include "platform/core/component.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/instance_slot.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"

namespace ky {

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }
Engine& Component::engine() const { return owner_->scene().engine(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  scene().UpdateLive(*this);
}

// Worked out from the current flags, unlike live_, which holds the state last notified.
bool Component::isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }

void Component::CallLater(std::string_view op, float seconds) {
  const Operation* o = type_ ? type_->FindOperation(op) : nullptr;
  // A delayed call carries no value, so an operation that takes an argument is refused like an
  // unknown name.
  if (!o || o->arg != ArgKind::None) {
    std::fprintf(stderr,
                 "kurayami: CallLater(\"%.*s\") on '%s': register an operation of that name with no argument "
                 "for component type %s\n",
                 static_cast<int>(op.size()), op.data(), owner_->path().c_str(),
                 type_ ? type_->name.c_str() : "(unregistered)");
    std::abort();
  }
  scene().ScheduleCall(*this, *o, seconds);
}

void Component::CancelCall(std::string_view op) { scene().CancelCalls(*this, op); }
void Component::CancelAllCalls() { scene().CancelCalls(*this, {}); }
bool Component::IsCallPending(std::string_view op) const { return scene().IsCallPending(*this, op); }

// Handing out a weak pointer lets a holder notice that the scene is gone without keeping the token
// alive.
std::weak_ptr<void> SceneLifeToken(const Component& c) { return c.scene().lifeToken(); }

}  // namespace ky
