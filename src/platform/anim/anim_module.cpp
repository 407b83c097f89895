/*
 * Connects animation to the engine: the component type, the asset kind that animators refer to,
 * and a system for each scene. ValidateAnimations then gathers the binding problems of a whole
 * scene into one result.
 */
#include "platform/anim/anim_module.h"

#include <memory>
#include <string>

#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"

namespace ky {

void RegisterAnimComponents(ComponentRegistry& r) {
  r.Register<Animator>("Animator")
      .Field("controller", &Animator::controller)
      .Field("speed", &Animator::speed)
      .Op("Play", &Animator::PlayOp)
      .Op("SetTrigger", &Animator::SetTriggerOp)
      .Op("ResetTrigger", &Animator::ResetTriggerOp);
}

void InstallAnim(Engine& engine) {
  engine.assets().RegisterKind(
      AnimatorController::kKind,
      [](std::string_view name, const FieldSource* def) -> Result<std::unique_ptr<Asset>> {
        // A null definition means that the name was used without being defined, so the error tells
        // the scene's author where to add it.
        if (!def)
          return Error{"animator '" + std::string(name) +
                       "' is not defined: add it to the scene's \"assets\": {\"animator\": {...}} section"};
        auto c = ReadAnimatorController(*def);
        if (!c) return Error{"animator '" + std::string(name) + "': " + c.error()};
        return std::unique_ptr<Asset>(std::move(c.value()));
      });
  engine.AddSystemFactory([](Scene& s) { s.AddSystem(std::make_unique<AnimationSystem>(s)); });
}

Status ValidateAnimations(Scene& scene) {
  std::string all;
  for (auto& o : scene.objects())
    for (auto& c : o->components())
      if (auto* a = dynamic_cast<Animator*>(c.get()))
        if (Status st = a->Validate(); !st) all += (all.empty() ? "" : "\n") + st.error();
  // Problems are joined one per line, so a single call reports every faulty animator instead of
  // stopping at the first.
  if (all.empty()) return {};
  return Error{all};
}

}  // namespace ky
