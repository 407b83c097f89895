/*
 * Shares a fixed set of voice slots over one backend and keeps its own record of which are taken.
 * Play claims a slot and stamps it with a serial; the calls that take a handle check that stamp
 * first, so a stale handle does nothing. Step is the heartbeat: it moves the backend on, glides
 * the reverb, feeds the music stream and frees voices that have ended. Without regular Step calls
 * finished voices would keep their slots until new sounds were dropped.
 */
#include "platform/audio/audio_device.h"

#include <algorithm>

#include "platform/audio/audio_clip.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace ky {

// With minDistance 1 and maxDistance 21, d = 11 gives a taper of 0.5, which the factor 4 lifts
// past the cap of 1, so the gain is 1/11. At d = 19 the taper is 0.1, the factor 0.4 and the gain
// 0.4/19, about 0.02. The easing thus acts only over the last quarter of the range.
float DistanceAttenuation(float d, float minDistance, float maxDistance) {
  minDistance = std::max(minDistance, 1e-3f);
  if (d <= minDistance) return 1;
  if (d >= maxDistance) return 0;
  // Inverse distance, as sound falls off, eased to nothing at the far edge
  // so that leaving the range is not a step.
  const float taper = (maxDistance - d) / std::max(maxDistance - minDistance, 1e-3f);
  return minDistance / d * std::min(1.f, taper * 4);
}

AudioDevice::AudioDevice(Log& log, const Clock& clock, std::unique_ptr<AudioBackend> backend)
    : log_(log),
      clock_(clock),
      backend_(std::move(backend)),
      slots_(kSlots),
      streamChunk_(static_cast<std::size_t>(MusicMixer::kMaxFrames * MusicMixer::kChannels)) {
  streaming_ = backend_->OpenStream(MusicMixer::kRate, MusicMixer::kChannels);
  reverbTo_ = FindReverb("dry");
  // The glide starts out complete, so Step sends the backend no reverb until SetReverb names
  // another kind.
  reverbFrom_ = reverbNow_ = *reverbTo_;
}

bool AudioDevice::SetReverb(std::string_view name) {
  const ReverbParams* to = FindReverb(name);
  if (!to) return false;
  if (to == reverbTo_) return true;
  // From wherever the last glide had got to.
  reverbFrom_ = reverbNow_;
  reverbTo_ = to;
  reverbGlide_ = 0;
  for (std::string_view n : kReverbNames)
    if (n == name) reverbName_ = n;  // the table's own text, which outlives the caller's
  return true;
}

bool AudioDevice::SetHrtf(bool on) {
  // hrtfAsked_ lets the first request through even when it is for off, which hrtfWanted_ already
  // holds at the start.
  if (hrtfAsked_ && on == hrtfWanted_) return hrtf_;
  hrtfAsked_ = true;
  hrtfWanted_ = on;
  hrtf_ = backend_->SetHrtf(on, clock_.time);
  if (on && !hrtf_) log_.Info("audio: headphone rendering (HRTF) is not available on this device");
  return hrtf_;
}

void AudioDevice::AttachTo(Engine& engine) {
  engine_ = &engine;
  engine.SetService<AudioDevice>(this);
}

AudioDevice::~AudioDevice() {
  // Another device may have become the service since, so only this one's own registration is
  // withdrawn.
  if (engine_ && engine_->Service<AudioDevice>() == this) engine_->SetService<AudioDevice>(nullptr);
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].live) backend_->Stop(static_cast<int>(i), clock_.time);
}

NullAudioBackend* AudioDevice::nullBackend() const { return dynamic_cast<NullAudioBackend*>(backend_.get()); }

// When serial 7 in slot 3 ends and the slot goes to serial 8, the old handle still points at slot
// 3 but fails on the serial, so it cannot stop or change the newcomer.
bool AudioDevice::Valid(VoiceHandle v) const {
  return v.slot >= 0 && v.slot < static_cast<int>(slots_.size()) && slots_[v.slot].live &&
         slots_[v.slot].serial == v.serial;
}

VoiceHandle AudioDevice::Play(const AudioClip& clip, const VoiceParams& p, std::string_view source, bool oneShot) {
  auto it = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.live; });
  if (it == slots_.end()) {
    if (!warnedFull_) log_.Warn("audio: all " + std::to_string(kSlots) + " voices are busy; '" + clip.name() +
                                "' and later sounds are dropped while they stay busy");
    warnedFull_ = true;
    return {};
  }
  const int slot = static_cast<int>(it - slots_.begin());
  // The slot is marked live only after the backend accepts the clip; a refused start leaves it
  // free.
  if (!backend_->Start(slot, clip, p, VoiceInfo{clip.name(), source, oneShot, clock_.time})) return {};
  it->live = true;
  it->loop = p.loop;
  it->serial = nextSerial_++;
  return VoiceHandle{slot, it->serial};
}

void AudioDevice::Update(VoiceHandle v, const VoiceParams& p) {
  if (!Valid(v)) return;
  slots_[v.slot].loop = p.loop;  // a source may stop looping while it plays
  backend_->Update(v.slot, p);
}

void AudioDevice::SetPaused(VoiceHandle v, bool paused) {
  if (Valid(v)) backend_->SetPaused(v.slot, paused, clock_.time);
}

void AudioDevice::Stop(VoiceHandle v) {
  if (!Valid(v)) return;
  backend_->Stop(v.slot, clock_.time);
  slots_[v.slot].live = false;
  warnedFull_ = false;
}

bool AudioDevice::IsLive(VoiceHandle v) const { return Valid(v); }

float AudioDevice::Time(VoiceHandle v) const { return Valid(v) ? backend_->Time(v.slot) : 0.f; }

void AudioDevice::Step(float dt) {
  backend_->Advance(dt, clock_.time);
  if (reverbGlide_ < 1) {
    // A step of 0.2 s adds 0.2 / 0.8 = 0.25, so four of them finish a glide; the last still sends
    // the final mix.
    reverbGlide_ = std::min(1.f, reverbGlide_ + std::max(dt, 0.f) / kReverbGlide);
    reverbNow_ = MixReverb(reverbFrom_, *reverbTo_, reverbGlide_);
    backend_->SetReverb(reverbNow_, reverbName_, clock_.time);
  }
  if (streaming_) {
    for (int n; (n = std::min(backend_->StreamSpace(), MusicMixer::kMaxFrames)) > 0;) {
      music_.Render(streamChunk_.data(), n);
      backend_->StreamWrite(streamChunk_.data(), n);
    }
    for (int i = 0; i < MusicMixer::kLayers; ++i)
      if (music_.live(i)) backend_->MusicLevel(i, music_.name(i), music_.gain(i), clock_.time);
  }
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    // This runs after Advance, so a voice that ends during this step frees its slot now.
    if (s.live && !s.loop && backend_->Finished(static_cast<int>(i))) {
      backend_->Ended(static_cast<int>(i), clock_.time);
      s.live = false;
      warnedFull_ = false;
    }
  }
}

void AudioDevice::SetBusLevel(Bus bus, float gain) {
  // Bus::None has no stored level, so the others sit one lower: Music (1) at index 0, Effects (2)
  // at index 1.
  if (bus != Bus::None) busLevels_[static_cast<int>(bus) - 1] = std::max(gain, 0.f);
}

bool ParseBus(std::string_view name, AudioDevice::Bus& out) {
  if (name.empty()) out = AudioDevice::Bus::None;
  else if (name == "music") out = AudioDevice::Bus::Music;
  else if (name == "effects") out = AudioDevice::Bus::Effects;
  else return false;
  return true;
}

int AudioDevice::liveVoices() const {
  return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.live; }));
}

}  // namespace ky
