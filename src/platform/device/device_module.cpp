/*
 * Hands the engine a pointer to the caller's device, which must outlive its use.
 */
#include "platform/device/device_module.h"

#include "platform/core/engine.h"
#include "platform/device/vibration.h"

namespace ky {

void RegisterDeviceComponents(ComponentRegistry&) {}

void InstallDevice(Engine& engine, Vibration& vibration) { engine.SetService<Vibration>(&vibration); }

}  // namespace ky
