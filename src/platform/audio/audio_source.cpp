/*
 * Turns sources placed in a scene into device voices and keeps those voices matched to the world.
 * A source caches its direction, attenuation and muffling in Refresh, and Params builds the
 * backend's numbers from that cache, so Refresh has to come first. Starting a sound does both
 * once; after that AudioSystem::AfterFrame repeats them for sources with a live voice and then
 * steps the device. The system also supplies the listener's pose and counts the walls in between,
 * while enabling and disabling keep its lists of sources and listeners current.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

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

// Once off the system's list the source gets no more updates, so its voices are stopped here
// rather than left sounding at their last gain.
void AudioSource::OnDisable() {
  Stop();
  if (system_) system_->RemoveSource(this);
}

namespace {

// `a` moved towards `b` by at most `step`.
float Towards(float a, float b, float step) { return a < b ? std::min(b, a + step) : std::max(b, a - step); }

}  // namespace

// Play and PlayOneShot pass a dt of 0, which refreshes the position but neither runs down the ray
// timer nor moves the wall easing, so extra calls within a frame do not speed them up.
void AudioSource::Refresh(float dt) {
  Vec3 lp{0};
  Quat lr{1, 0, 0, 0};
  if (system_) system_->ListenerPose(lp, lr);
  const float blend = Clamp01(spatialBlend);
  if (blend <= 0) {
    direction_ = Vec3(0);
    attenuation_ = 1;
    gainHF_ = 1;
    return;
  }
  const Vec3 at = transform().position();
  Vec3 rel = glm::inverse(lr) * (at - lp);
  float d = glm::length(rel);
  // The direction's length equals the blend, so a half-spatial sound is panned half as strongly. A
  // source on top of the listener gets a zero direction instead of a division by zero.
  direction_ = (d > 1e-4f ? rel / d : Vec3(0)) * blend;
  const float distance = DistanceAttenuation(d, minDistance, maxDistance);
  if (distance <= 0 || !system_) {
    // Out of earshot: no rays; the walls are found afresh when it comes back.
    walls_ = -1;
    attenuation_ = 0;
    return;
  }
  occlusionDue_ -= dt;
  if (walls_ < 0 || occlusionDue_ <= 0) {
    const bool first = walls_ < 0;
    walls_ = system_->WallsBetween(lp, at, gameObject());
    occlusionDue_ = first ? system_->NextStagger() : AudioSystem::kOcclusionInterval;
    // The first count applies at once; easing from an older value would let a sound behind a wall
    // start at the wrong loudness.
    if (first) {
      wallGain_ = std::pow(AudioSystem::kWallGain, static_cast<float>(walls_));
      wallHF_ = std::pow(AudioSystem::kWallHF, static_cast<float>(walls_));
    }
  }
  // Moving between 0 and 1 would take kWallEase seconds; a wall's smaller change takes
  // proportionally less.
  const float step = dt / AudioSystem::kWallEase;
  wallGain_ = Towards(wallGain_, std::pow(AudioSystem::kWallGain, static_cast<float>(walls_)), step);
  wallHF_ = Towards(wallHF_, std::pow(AudioSystem::kWallHF, static_cast<float>(walls_)), step);
  // With distance 0.4, wallGain_ 0.5 and blend 0.5 this is 1 + (0.2 - 1) * 0.5 = 0.6; at blend 1
  // it is 0.2.
  attenuation_ = 1 + (distance * wallGain_ - 1) * blend;
  gainHF_ = 1 + (wallHF_ - 1) * blend;
}

VoiceParams AudioSource::Params(float scale) const {
  VoiceParams p;
  const AudioDevice* dev = device();
  const float level = dev ? dev->BusLevel(bus_) : 1.f;
  // Muting only zeroes the gain: the voice keeps its slot and plays on, so unmuting resumes
  // further into the clip.
  p.gain = mute ? 0.f : Clamp01(volume) * std::max(scale, 0.f) * attenuation_ * level;
  p.pitch = pitch;
  p.loop = loop;
  p.direction = direction_;
  p.gainHF = gainHF_;
  // A negative reverb means the send follows the blend: dry for a 2D sound, full for a 3D one.
  p.reverb = reverb >= 0 ? Clamp01(reverb) : Clamp01(spatialBlend);
  return p;
}

const std::string& AudioSource::SourceName() {
  // Built once: a path made for every sound played would allocate each time.
  if (sourceName_.empty()) sourceName_ = gameObject().path();
  return sourceName_;
}

// Restarts the clip if it is already playing and leaves one-shots alone. If the device has no free
// slot, main_ becomes an empty handle, which later calls ignore.
void AudioSource::Play() {
  AudioDevice* dev = device();
  if (!dev || !clip || !isActiveAndEnabled()) return;
  dev->Stop(main_);
  Refresh(0);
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

// Affects the main voice only; one-shots play on. The IsLive test keeps paused_ from being set
// when nothing is playing.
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
  Refresh(0);
  // A free place for it, else the oldest one-shot makes room.
  std::size_t at = kOneShots;
  for (std::size_t i = 0; i < kOneShots; ++i)
    if (!dev->IsLive(oneShots_[i].voice)) {
      at = i;
      break;
    }
  // With every place live, the one after the last place filled is cut off and reused, wrapping to
  // 0 past the end.
  if (at == kOneShots) {
    at = nextOneShot_;
    dev->Stop(oneShots_[at].voice);
  }
  nextOneShot_ = (at + 1) % kOneShots;
  VoiceParams p = Params(volumeScale);
  // Cleared even on a looping source, since AudioDevice::Step does not retire looping voices and
  // the one-shot would hold its slot.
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
  // A source listed twice would be refreshed twice a frame, doubling the pace of its easing and
  // ray timer.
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
  // The listener that has been registered longest is the one that hears; one that is disabled and
  // enabled again goes to the back.
  position = listeners_.front()->transform().position();
  rotation = listeners_.front()->transform().rotation();
}

AudioSystem::~AudioSystem() {
  // The device can outlive the scene, so the room's reverb is handed back for the next one.
  if (AudioDevice* dev = scene_.engine().Service<AudioDevice>()) dev->SetReverb("dry");
}

// Only the wait after a source's first count is shortened; later waits are the full interval.
// Sources that start together therefore stay offset, and their rays fall in different frames.
float AudioSystem::NextStagger() {
  // Eighths of the interval, in an order that spreads neighbours apart.
  static constexpr float kShares[8] = {1.f, 0.5f, 0.75f, 0.25f, 0.875f, 0.375f, 0.625f, 0.125f};
  return kOcclusionInterval * kShares[stagger_++ % 8];
}

namespace {

bool IsSelfOrAncestor(const GameObject* maybe, const GameObject* of) {
  for (const GameObject* o = of; o; o = o->parent())
    if (o == maybe) return true;
  return false;
}

}  // namespace

int AudioSystem::WallsBetween(Vec3 from, Vec3 to, const GameObject& source) const {
  auto* world = scene_.GetSystem<PhysicsWorld>();
  if (!world) return 0;
  const Vec3 way = to - from;
  const float d = glm::length(way);
  // The last stretch is left out: a sound on a wall's face, or on the
  // floor, is not behind it.
  constexpr float kSkin = 0.2f;
  // Returning here also keeps the division by d below away from zero. At d = 5 the ray runs 4.8.
  if (d <= kSkin) return 0;
  ++rays_;
  RaycastHit hits[8];
  const int n = world->RaycastNonAlloc(from, way / d, hits, 8, d - kSkin, occlusionLayers);
  const GameObject* listener = listeners_.empty() ? nullptr : &listeners_.front()->gameObject();
  int walls = 0;
  for (int i = 0; i < n && walls < kMaxWalls; ++i) {
    const RaycastHit& h = hits[i];
    // A door's sound is not behind its own door, nor the player behind
    // their own body; a thrown stone or a rolling can stops no sound.
    if (IsSelfOrAncestor(h.gameObject, &source) || (listener && IsSelfOrAncestor(h.gameObject, listener))) continue;
    // Colliders without a rigidbody and kinematic bodies, such as a scripted door, do count as
    // walls.
    if (h.rigidbody && !h.rigidbody->isKinematic) continue;
    ++walls;
  }
  return walls;
}

// Sources without a live voice are skipped, so they cost no rays. Voices get their new gains
// before Step moves playback on and retires the finished ones.
void AudioSystem::AfterFrame(float dt) {
  AudioDevice* dev = scene_.engine().Service<AudioDevice>();
  if (!dev) return;
  const auto began = std::chrono::steady_clock::now();
  for (AudioSource* s : sources_) {
    const bool main = dev->IsLive(s->main_);
    bool any = main;
    for (auto& o : s->oneShots_) any = any || dev->IsLive(o.voice);
    if (!any) continue;
    s->Refresh(dt);
    if (main) dev->Update(s->main_, s->Params(1));
    for (auto& o : s->oneShots_)
      if (dev->IsLive(o.voice)) {
        // The one-shot's own scale is applied again, because Params works the gain out from
        // scratch.
        VoiceParams p = s->Params(o.scale);
        p.loop = false;
        dev->Update(o.voice, p);
      }
  }
  dev->Step(dt);
  dev->AddCpuSeconds(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
}

}  // namespace ky
