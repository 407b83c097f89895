/*
 * Gives the demo components their behaviour and registers their fields and ops by name: a spinner
 * turns with frame time, a ticker's delayed calls raise an event, and a switch flips its target.
 */
#include "testutil/demo_components.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace ky {

void DemoSpinner::OnFrame() {
  transform().Rotate({0, degreesPerSecond * engine().clock().deltaTime, 0});
}

void DemoTicker::OnStart() { CallLater("Tick", interval); }

void DemoTicker::Tick() {
  ++ticks;
  onTick.Invoke();
  // Testing logEvery first keeps zero out of the modulo and turns logging off; with 5, ticks 5, 10
  // and 15 log.
  if (logEvery > 0 && ticks % logEvery == 0)
    engine().log().Info(gameObject().name() + ": tick " + std::to_string(ticks));
  CallLater("Tick", interval);
}

void DemoSwitch::Toggle() {
  // Counts the call even when no target is set.
  ++toggles;
  if (target) target->SetActive(!target->activeSelf());
}

void RegisterDemoComponents(ComponentRegistry& r) {
  r.Register<DemoSpinner>("DemoSpinner").Field("degreesPerSecond", &DemoSpinner::degreesPerSecond);
  r.Register<DemoTicker>("DemoTicker")
      .Field("interval", &DemoTicker::interval)
      .Field("logEvery", &DemoTicker::logEvery)
      .Field("onTick", &DemoTicker::onTick)
      .Op("Tick", &DemoTicker::Tick);
  r.Register<DemoSwitch>("DemoSwitch").Field("target", &DemoSwitch::target).Op("Toggle", &DemoSwitch::Toggle).Op("Add", &DemoSwitch::Add);
}

}  // namespace ky
