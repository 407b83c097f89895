// What the audio device asks of a backend: start, change, pause and stop
// voices (one playing clip each) in numbered slots the device hands out.
// Backends: OpenAL Soft (openal_backend.h) and the null backend
// (null_audio_backend.h) used headless and in tests.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/audio/reverb.h"
#include "platform/core/math.h"

namespace ky {

class AudioClip;

// How a voice sounds right now. `gain` already includes the source's volume
// and its distance attenuation; `direction` is where it comes from relative
// to the listener (x right, y up, z forward), zero for a 2D sound.
// `gainHF` is what is left of the highs after the walls between the sound
// and the listener (1: none in the way; the low-pass is on top of `gain`,
// which already holds the walls' loss), `reverb` how much of the voice goes
// to the room's reverb (0 dry, 1 all of it).
struct VoiceParams {
  float gain = 1;
  float pitch = 1;
  bool loop = false;
  Vec3 direction{0, 0, 0};
  float gainHF = 1;
  float reverb = 0;
};

// Who started a voice, for the null backend's log.
struct VoiceInfo {
  std::string_view clip;
  std::string_view source;  // the source object's path
  bool oneShot = false;
  double time = 0;          // seconds since start
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // What the backend is, for the log ("OpenAL Soft (device)", "null").
  virtual const char* name() const = 0;
  // Starts `clip` from its beginning in `slot`; false when it cannot.
  virtual bool Start(int slot, const AudioClip& clip, const VoiceParams& p, const VoiceInfo& info) = 0;
  // Applies new gain, pitch and direction to a playing voice.
  virtual void Update(int slot, const VoiceParams& p) = 0;
  virtual void SetPaused(int slot, bool paused, double time) = 0;
  // Stops a voice before its end.
  virtual void Stop(int slot, double time) = 0;
  // True once a voice that does not loop has played to its end.
  virtual bool Finished(int slot) = 0;
  // Seconds played into the clip.
  virtual float Time(int slot) = 0;
  // Moves playback on by dt seconds (the null backend keeps its own clock;
  // a real device plays on its own).
  virtual void Advance(float /*dt*/, double /*time*/) {}
  // A voice that played to its end is being released (logged by the null backend).
  virtual void Ended(int /*slot*/, double /*time*/) {}

  // The music stream: interleaved 16-bit PCM the device renders as the
  // backend asks for it. A backend without one takes nothing.
  virtual bool OpenStream(int /*rate*/, int /*channels*/) { return false; }
  // Frames the stream can take now.
  virtual int StreamSpace() { return 0; }
  virtual void StreamWrite(const std::int16_t* /*samples*/, int /*frames*/) {}
  // A music layer's level now (the null backend logs its changes).
  virtual void MusicLevel(int /*layer*/, std::string_view /*name*/, float /*gain*/, double /*time*/) {}

  // Whether voices are low-passed and sent to a reverb (OpenAL Soft's EFX);
  // without effects a wall only makes a sound quieter and rooms sound dry.
  virtual bool HasEffects() const { return false; }
  // The room's reverb now; `name` is the kind it is heading for (for the log).
  virtual void SetReverb(const ReverbParams& /*p*/, std::string_view /*name*/, double /*time*/) {}
  // Asks for head-related rendering for headphones (on) or the usual panning
  // (off); returns whether it is on now.
  virtual bool SetHrtf(bool /*on*/, double /*time*/) { return false; }
  // Whether it can render for headphones at all.
  virtual bool HasHrtf() const { return false; }
};

}  // namespace ky
