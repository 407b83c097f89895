/*
 * Enters lights and render settings into their scene's RenderWorld when they are enabled and takes
 * them out when disabled; without a RenderWorld nothing happens.
 */
#include "platform/render/light.h"

#include "platform/core/scene.h"
#include "platform/render/render_world.h"

namespace ky {

void Light::OnEnable() {
  if (auto* w = RenderWorld::Of(scene())) w->Add(this);
}
void Light::OnDisable() {
  if (auto* w = RenderWorld::Of(scene())) w->Remove(this);
}
void RenderSettings::OnEnable() {
  if (auto* w = RenderWorld::Of(scene())) w->Add(this);
}
void RenderSettings::OnDisable() {
  if (auto* w = RenderWorld::Of(scene())) w->Remove(this);
}

}  // namespace ky
