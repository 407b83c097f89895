// The audio device: an engine service (Engine::Service<AudioDevice>()) that
// owns the backend and hands out voices, each one clip playing in a slot.
// Voices are named by handles that go stale when the voice ends or is
// stopped, so a source can ask about a voice long gone.
//
// Loudness: a voice's gain is volume × volumeScale, and for a 3D source
// (spatialBlend 1) times the distance attenuation: 1 within minDistance,
// minDistance / d beyond it, tapering to silence at maxDistance; a partial
// spatialBlend mixes the 2D and 3D gains and panning.
//
// Rooms: the device holds the reverb of the room the player is in (a kind
// from reverb.h) and glides to a new one over kReverbGlide seconds; voices
// reach it by their VoiceParams::reverb send. It also holds the headphone
// (HRTF) setting.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/music_mixer.h"
#include "platform/audio/reverb.h"
#include "platform/core/clock.h"

namespace ky {

class Log;
class Engine;
class AudioClip;
class NullAudioBackend;

struct VoiceHandle {
  std::int32_t slot = -1;
  std::uint32_t serial = 0;
  explicit operator bool() const { return slot >= 0; }
};

class AudioDevice {
 public:
  static constexpr int kSlots = 48;

  AudioDevice(Log& log, const Clock& clock, std::unique_ptr<AudioBackend> backend);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Starts a voice; an empty handle when every slot is busy (logged once).
  VoiceHandle Play(const AudioClip& clip, const VoiceParams& p, std::string_view source, bool oneShot);
  // Changes a voice's gain, pitch and direction while it plays.
  void Update(VoiceHandle v, const VoiceParams& p);
  void SetPaused(VoiceHandle v, bool paused);
  void Stop(VoiceHandle v);
  // True while the voice plays (or is paused).
  bool IsLive(VoiceHandle v) const;
  // Seconds played into the voice's clip; 0 for a stale handle.
  float Time(VoiceHandle v) const;
  // Retires voices that played to their end and moves the backend's clock.
  void Step(float dt);

  // Registers the device as the engine's AudioDevice service; the device
  // withdraws it when destroyed.
  void AttachTo(Engine& engine);

  AudioBackend& backend() { return *backend_; }
  // The music, streamed to the backend as Step goes.
  MusicMixer& music() { return music_; }
  // The null backend, when that is what plays (tests assert on its log).
  NullAudioBackend* nullBackend() const;
  int liveVoices() const;

  // The player's two sound levels, as gain factors: sources on a bus play
  // at their volume times its level, so a slider reaches every source on it
  // however the source's own volume is driven.
  enum class Bus { None, Music, Effects };
  void SetBusLevel(Bus bus, float gain);
  float BusLevel(Bus bus) const { return bus == Bus::None ? 1.f : busLevels_[static_cast<int>(bus) - 1]; }

  // Seconds the reverb takes to become another room's: about a step through a door.
  static constexpr float kReverbGlide = 0.8f;
  // Sets the room's reverb out for kind `name` ("dry", "tiled", "bare",
  // "carpet", "cluttered"); false, and nothing changes, for another name.
  bool SetReverb(std::string_view name);
  // The kind the reverb is, or is gliding to.
  std::string_view reverb() const { return reverbName_; }
  // Whether the backend filters and reverberates at all (the browser's does not).
  bool hasEffects() const { return backend_->HasEffects(); }
  // Asks for headphone rendering; returns whether it is on (a backend
  // without it stays off). Asking for what already is costs nothing.
  bool SetHrtf(bool on);
  bool hrtf() const { return hrtf_; }
  // Whether the device can render for headphones at all (the browser cannot).
  bool hrtfAvailable() const { return backend_->HasHrtf(); }

  // Wall-clock seconds the game has spent on sound since it started: each
  // scene's update of its sources and the device's step (the music's
  // synthesis included), the browser's audio thread not included.
  double cpuSeconds() const { return cpuSeconds_; }
  void AddCpuSeconds(double s) { cpuSeconds_ += s; }

 private:
  struct Slot {
    std::uint32_t serial = 0;
    bool live = false;
    bool loop = false;
  };
  bool Valid(VoiceHandle v) const;

  Log& log_;
  const Clock& clock_;
  Engine* engine_ = nullptr;
  std::unique_ptr<AudioBackend> backend_;
  std::vector<Slot> slots_;
  std::uint32_t nextSerial_ = 1;
  bool warnedFull_ = false;
  float busLevels_[2] = {1, 1};
  std::string_view reverbName_ = "dry";
  ReverbParams reverbFrom_, reverbNow_;
  const ReverbParams* reverbTo_ = nullptr;
  float reverbGlide_ = 1;  // 0-1 along the way from reverbFrom_ to reverbTo_
  bool hrtf_ = false, hrtfAsked_ = false, hrtfWanted_ = false;
  double cpuSeconds_ = 0;
  MusicMixer music_;
  bool streaming_ = false;
  std::vector<std::int16_t> streamChunk_;
};

// The bus named in scene data: "music", "effects", or "" (none); false for
// any other name.
bool ParseBus(std::string_view name, AudioDevice::Bus& out);

// The gain factor of a 3D sound at distance d (see the file comment).
float DistanceAttenuation(float d, float minDistance, float maxDistance);

}  // namespace ky
