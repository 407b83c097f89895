/*
 * Gives a scene object one layer in the device's MusicMixer. Enabling adds the layer from the
 * phrases, each frame sends the level worked out from the AudioSource beside it, and disabling
 * releases it. layer_ links these steps: while it is -1, the frame, disable and destroy steps
 * leave the mixer alone.
 */
#include "platform/audio/music_layer.h"

#include <algorithm>
#include <random>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace ky {

namespace {
// Crossfades shorter than this are heard as a cut.
constexpr float kShortestFade = 1;
}  // namespace

// Cuts the layer at once, but only if OnDisable has not released it already.
MusicLayer::~MusicLayer() {
  if (device_ && layer_ >= 0) device_->music().RemoveLayer(layer_);
}


void MusicLayer::OnCreate() {
  fader_ = gameObject().GetComponent<AudioSource>();
  if (!fader_) engine().log().Error("MusicLayer on '" + gameObject().path() + "': no AudioSource beside it to set its level");
}

// Volume is held to 0-1 but gain has no upper limit: volume 0.5, gain 0.8 and a bus at 0.5 give
// 0.2. At 0 the layer is silent, yet keeps its place in the mixer.
float MusicLayer::Target() const {
  if (!fader_ || !device_ || fader_->mute || !fader_->isActiveAndEnabled()) return 0;
  AudioDevice::Bus bus = AudioDevice::Bus::None;
  ParseBus(fader_->bus, bus);
  return std::clamp(fader_->volume, 0.f, 1.f) * std::max(gain, 0.f) * device_->BusLevel(bus);
}

void MusicLayer::OnEnable() {
  device_ = engine().Service<AudioDevice>();
  if (!device_ || layer_ >= 0) return;
  std::vector<const AudioClip*> clips(phrases.begin(), phrases.end());
  const std::uint64_t s = seed ? static_cast<std::uint64_t>(seed) : (static_cast<std::uint64_t>(std::random_device{}()) << 32 | std::random_device{}());
  std::string why;
  const float fade = std::max(fadeTime, kShortestFade);
  layer_ = maxGap > 0 ? device_->music().AddGrainLayer(gameObject().path(), std::move(clips), s, fade, minGap, maxGap, grid, &why)
                      : device_->music().AddLayer(gameObject().path(), std::move(clips), s, fade, tail, &why);
  if (layer_ < 0) engine().log().Warn("MusicLayer on '" + gameObject().path() + "': " + why + "; it stays silent");
  else device_->music().SetTarget(layer_, Target());
}

void MusicLayer::OnFrame() {
  if (device_ && layer_ >= 0) device_->music().SetTarget(layer_, Target());
}

void MusicLayer::OnDisable() {
  // Faded out rather than cut; a layer shown again starts a new one.
  if (device_ && layer_ >= 0) device_->music().Release(layer_);
  layer_ = -1;
}

}  // namespace ky
