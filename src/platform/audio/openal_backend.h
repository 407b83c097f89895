// The OpenAL Soft backend: plays voices on the system's default sound
// device, with panning from each voice's direction (the distance attenuation
// is the device's own, see audio_device.h, so OpenAL's distance model is
// off). Depends on OpenAL Soft (libopenal). Mono clips are panned; stereo
// clips play as they are.
#pragma once
#include <memory>
#include <string>

#include "platform/audio/audio_backend.h"

namespace ky {

// Opens the default device; nullptr with *why set when there is none (OpenAL
// Soft 1.19 does not fall back to another driver when the first one fails).
std::unique_ptr<AudioBackend> OpenOpenAlBackend(int slots, std::string* why);

}  // namespace ky
