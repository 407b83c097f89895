/*
 * Draws physics and navigation lines over a scene after each frame while a shared switch is on. A
 * factory gives a scene its own view, and all views refer to one state, which the debug button
 * flips.
 */
#include "debug_view.h"

#include <vector>

#include "platform/core/engine.h"
#include "platform/input/virtual_input.h"
#include "platform/nav/nav_world.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_world.h"

namespace ky {

namespace {

// Shared by every scene's view, so the switch survives scene changes.
struct DebugViewState {
  bool on = false;
};

class DebugView final : public SceneSystem {
 public:
  DebugView(Scene& scene, DebugViewState& state) : scene_(scene), state_(state) {}

  void AfterFrame(float) override {
    // Read before the test of `on`, so the button also works while the view is off.
    if (auto* input = scene_.engine().Service<VirtualInput>(); input && input->Pressed(VirtualInput::kDebug))
      state_.on = !state_.on;
    if (!state_.on) return;
    RenderWorld* render = RenderWorld::Of(scene_);
    if (!render) return;
    lines_.clear();
    if (auto* physics = scene_.GetSystem<PhysicsWorld>()) physics->AppendDebugLines(lines_);
    if (auto* nav = scene_.GetSystem<NavWorld>()) nav->AppendDebugLines(lines_);
    for (const DebugLine& l : lines_) render->DrawLine(l.a, l.b, l.color);
  }

 private:
  Scene& scene_;
  DebugViewState& state_;
  std::vector<DebugLine> lines_;  // reused: no allocation once grown
};

}  // namespace

void InstallDebugView(Engine& engine, bool startOn) {
  // Static because the factory's views keep a reference to it after this function returns.
  // Installing again resets the switch for them all.
  static DebugViewState state;
  state.on = startOn;
  engine.AddSystemFactory([](Scene& s) { s.AddSystem(std::make_unique<DebugView>(s, state)); });
}

}  // namespace ky
