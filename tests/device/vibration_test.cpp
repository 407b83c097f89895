// Vibration where there is nothing to vibrate: the request is remembered
// (for tests of the game's vibration component) and nothing fails.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/device/device_module.h"
#include "platform/device/vibration.h"

namespace ky {
namespace {

TEST(Vibration, WithoutDevicesRequestsAreRecordedAndHarmless) {
  CaptureLog log;
  ComponentRegistry registry;
  Engine engine(log, registry);
  auto sdl = MakeSdlVibration();  // SDL not even started: no controllers, no haptics
  InstallDevice(engine, *sdl);
  engine.Service<Vibration>()->Vibrate(300);
  engine.Service<Vibration>()->Vibrate(0);  // nothing
  EXPECT_EQ(sdl->lastMilliseconds(), 300);
  EXPECT_EQ(sdl->requests(), 1);
  EXPECT_FALSE(sdl->CanVibrate());  // nothing to rumble
}

}  // namespace
}  // namespace ky
