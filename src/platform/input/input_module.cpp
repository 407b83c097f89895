/*
 * Connects input to the engine: a shortcut component for scene data, the input state as a service,
 * and a sink that passes pointers to the UI. The sink holds the engine by reference, so the engine
 * must outlive it.
 */
#include "platform/input/input_module.h"

#include "platform/core/engine.h"
#include "platform/input/button_shortcut.h"
#include "platform/input/virtual_input.h"
#include "platform/ui/controls.h"
#include "platform/ui/event_system.h"

namespace ky {

void RegisterInputComponents(ComponentRegistry& registry) {
  registry.Register<ButtonShortcut>("ButtonShortcut")
      .Field("button", &ButtonShortcut::button)
      .Field("givesWayTo", &ButtonShortcut::givesWayTo)
      .Field("notWhileShown", &ButtonShortcut::notWhileShown)
      .Field("hold", &ButtonShortcut::hold)
      .Field("onHold", &ButtonShortcut::onHold)
      .Field("onRelease", &ButtonShortcut::onRelease);
}

void InstallInput(Engine& engine, VirtualInput& input) { engine.SetService<VirtualInput>(&input); }

PointerSink UiPointerSink(Engine& engine) {
  // Ids go to the UI unchanged, so both constants must agree.
  static_assert(kMousePointer == kMousePointerId, "the mouse is the same pointer for input and UI");
  return [&engine](const PointerEvent& e) {
    // Looked up for each event, so the sink follows a scene change; without a scene the event is
    // dropped.
    Scene* scene = engine.scene();
    if (!scene) return;
    EventSystem& ui = EventSystem::Of(*scene);
    switch (e.type) {
      case PointerEvent::Type::Down: ui.PointerDown(e.pointerId, e.position); break;
      case PointerEvent::Type::Move: ui.PointerMove(e.pointerId, e.position); break;
      case PointerEvent::Type::Up: ui.PointerUp(e.pointerId, e.position); break;
    }
  };
}

}  // namespace ky
