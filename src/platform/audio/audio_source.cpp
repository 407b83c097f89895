#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace ky {

// ---- AudioSource ----

AudioSource::~AudioSource() {
  if (system_) system_->RemoveSource(this);
}

AudioDevice* AudioSource::device() const { return engine().Service<AudioDevice>(); }

void AudioSource::OnCreate() {
  system_ = scene().GetSystem<AudioSystem>();
  if (!system_)
    engine().log().Error("AudioSource on '" + gameObject().path() +
                         "': the scene has no AudioSystem (InstallAudio was not called); it stays silent");
  if (!ParseBus(bus, bus_))
    engine().log().Error("AudioSource on '" + gameObject().path() + "': no bus '" + bus +
                         "' (\"music\", \"effects\" or none); it follows no level");
}

void AudioSource::OnEnable() {
  // Named as it comes alive, so that a source that first sounds late in
  // play (a noise from a far room) does not allocate its name then.
  SourceName();
  if (system_) system_->AddSource(this);
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
  if (system_) system_->RemoveSource(this);
}

void AudioSource::Refresh() {
  Vec3 lp{0};
  Quat lr{1, 0, 0, 0};
  if (system_) system_->ListenerPose(lp, lr);
  const float blend = Clamp01(spatialBlend);
  if (blend <= 0) {
    direction_ = Vec3(0);
    attenuation_ = 1;
    return;
  }
  Vec3 rel = glm::inverse(lr) * (transform().position() - lp);
  float d = glm::length(rel);
  direction_ = (d > 1e-4f ? rel / d : Vec3(0)) * blend;
  attenuation_ = 1 + (DistanceAttenuation(d, minDistance, maxDistance) - 1) * blend;
}

VoiceParams AudioSource::Params(float scale) const {
  VoiceParams p;
  const AudioDevice* dev = device();
  const float level = dev ? dev->BusLevel(bus_) : 1.f;
  p.gain = mute ? 0.f : Clamp01(volume) * std::max(scale, 0.f) * attenuation_ * level;
  p.pitch = pitch;
  p.loop = loop;
  p.direction = direction_;
  return p;
}

const std::string& AudioSource::SourceName() {
  // Built once: a path made for every sound played would allocate each time.
  if (sourceName_.empty()) sourceName_ = gameObject().path();
  return sourceName_;
}

void AudioSource::Play() {
  AudioDevice* dev = device();
  if (!dev || !clip || !isActiveAndEnabled()) return;
  dev->Stop(main_);
  Refresh();
  main_ = dev->Play(*clip, Params(1), SourceName(), false);
  paused_ = false;
}

void AudioSource::Stop() {
  AudioDevice* dev = device();
  if (!dev) return;
  dev->Stop(main_);
  main_ = {};
  for (auto& o : oneShots_) {
    dev->Stop(o.voice);
    o.voice = {};
  }
  paused_ = false;
}

void AudioSource::Pause() {
  if (AudioDevice* dev = device(); dev && dev->IsLive(main_)) {
    dev->SetPaused(main_, true);
    paused_ = true;
  }
}

void AudioSource::UnPause() {
  if (AudioDevice* dev = device(); dev && paused_) {
    dev->SetPaused(main_, false);
    paused_ = false;
  }
}

void AudioSource::PlayOneShot(const AudioClip& c, float volumeScale) {
  AudioDevice* dev = device();
  if (!dev || !isActiveAndEnabled()) return;
  Refresh();
  // A free place for it, else the oldest one-shot makes room.
  std::size_t at = kOneShots;
  for (std::size_t i = 0; i < kOneShots; ++i)
    if (!dev->IsLive(oneShots_[i].voice)) {
      at = i;
      break;
    }
  if (at == kOneShots) {
    at = nextOneShot_;
    dev->Stop(oneShots_[at].voice);
  }
  nextOneShot_ = (at + 1) % kOneShots;
  VoiceParams p = Params(volumeScale);
  p.loop = false;
  oneShots_[at] = OneShot{dev->Play(c, p, SourceName(), true), volumeScale, &c};
}

bool AudioSource::isPlaying() const {
  AudioDevice* dev = device();
  if (!dev) return false;
  if (dev->IsLive(main_)) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(), [&](const OneShot& o) { return dev->IsLive(o.voice); });
}

float AudioSource::time() const {
  AudioDevice* dev = device();
  return dev ? dev->Time(main_) : 0.f;
}

// ---- AudioListener ----

AudioListener::~AudioListener() {
  if (system_) system_->RemoveListener(this);
}

void AudioListener::OnEnable() {
  system_ = scene().GetSystem<AudioSystem>();
  if (system_) system_->AddListener(this);
}

void AudioListener::OnDisable() {
  if (system_) system_->RemoveListener(this);
}

// ---- AudioSystem ----

void AudioSystem::AddSource(AudioSource* s) {
  if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}
void AudioSystem::RemoveSource(AudioSource* s) { std::erase(sources_, s); }
void AudioSystem::AddListener(AudioListener* l) {
  if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}
void AudioSystem::RemoveListener(AudioListener* l) { std::erase(listeners_, l); }

void AudioSystem::ListenerPose(Vec3& position, Quat& rotation) const {
  if (listeners_.empty()) {
    position = Vec3(0);
    rotation = Quat(1, 0, 0, 0);
    return;
  }
  position = listeners_.front()->transform().position();
  rotation = listeners_.front()->transform().rotation();
}

void AudioSystem::AfterFrame(float dt) {
  AudioDevice* dev = scene_.engine().Service<AudioDevice>();
  if (!dev) return;
  for (AudioSource* s : sources_) {
    const bool main = dev->IsLive(s->main_);
    bool any = main;
    for (auto& o : s->oneShots_) any = any || dev->IsLive(o.voice);
    if (!any) continue;
    s->Refresh();
    if (main) dev->Update(s->main_, s->Params(1));
    for (auto& o : s->oneShots_)
      if (dev->IsLive(o.voice)) {
        VoiceParams p = s->Params(o.scale);
        p.loop = false;
        dev->Update(o.voice, p);
      }
  }
  dev->Step(dt);
}

}  // namespace ky
