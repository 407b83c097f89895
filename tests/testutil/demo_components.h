// Small components for the demo scene (tests/content/scenes/DemoScene.json),
// which shows loading, bindings and delayed calls working on the platform
// alone. Only tests register them.
#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace ky {

// Turns its object about Y at `degreesPerSecond`.
class DemoSpinner : public Component {
 public:
  float degreesPerSecond = 90;
  void OnFrame() override;
};

// Counts ticks of a delayed call that re-arms itself every `interval`
// seconds, raises `onTick` each time, and logs every `logEvery` ticks.
class DemoTicker : public Component {
 public:
  float interval = 1;
  int logEvery = 5;
  Event onTick;
  int ticks = 0;
  void OnStart() override;
  void Tick();
};

// Receives bound calls: shows or hides its `target`, and counts.
class DemoSwitch : public Component {
 public:
  GameObject* target = nullptr;
  int toggles = 0;
  void Toggle();
  void Add(int n) { toggles += n; }
};

void RegisterDemoComponents(ComponentRegistry& registry);

}  // namespace ky
