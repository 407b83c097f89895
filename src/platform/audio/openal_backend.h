// The OpenAL Soft backend: plays voices on the system's default sound
// device, with panning from each voice's direction (the distance attenuation
// is the device's own, see audio_device.h, so OpenAL's distance model is
// off). Depends on OpenAL Soft (libopenal). Mono clips are panned; stereo
// clips play as they are.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace ky {

// Opens the default device; nullptr with *why set when there is none (OpenAL
// Soft 1.19 does not fall back to another driver when the first one fails).
std::unique_ptr<AudioBackend> OpenOpenAlBackend(int slots, std::string* why);

// The same mix rendered into a file instead of a sound card (OpenAL Soft's
// loopback device): 44.1 kHz stereo 16-bit WAV at `wavPath`, made as the
// game's clock goes (so a headless run at any speed is recorded as it would
// be heard), with a cue sheet beside it (`wavPath` + ".cues": one line a
// voice started, "seconds clip source gain"). `only`, when not empty, keeps
// only the voices whose clip name starts with one of its entries ("music":
// the music stream), so that one kind of sound can be measured on its own
// in a run that plays out as ever. Desktop only; nullptr with *why set when
// it cannot be made.
std::unique_ptr<AudioBackend> OpenOpenAlRecorder(int slots, const std::string& wavPath,
                                                 const std::vector<std::string>& only, std::string* why);

}  // namespace ky
