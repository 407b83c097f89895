// Sound in the scene: AudioSource plays clips from its object's position,
// AudioListener (on the camera) is where they are heard, and the
// AudioSystem brings every live source's voices up to date in the scene's
// AfterFrame, so volume, pitch and position changes made during a frame
// (a music fade, a moving creature) are heard that frame.
//
// A source sounds only while its object is active and the source enabled:
// hiding it stops what it plays, one-shots included; a source with
// playOnAwake starts its clip each time it becomes live (shown or enabled).
#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/core/component.h"
#include "platform/core/scene.h"

namespace ky {

class AudioSystem;

class AudioSource : public Component {
 public:
  AudioClip* clip = nullptr;
  float volume = 1;        // 0-1
  float pitch = 1;         // playback rate
  bool loop = false;
  bool playOnAwake = true;
  bool mute = false;
  float spatialBlend = 0;  // 0: 2D, 1: 3D with distance attenuation
  float minDistance = 1;
  float maxDistance = 500;
  // The player's level this source follows ("music", "effects"), applied on
  // top of its volume; "" when whatever drives its volume applies the level.
  std::string bus;

  // Plays `clip` from its start (restarting it if it plays).
  void Play();
  // Stops the clip and every one-shot.
  void Stop();
  // Holds and resumes the clip where it is.
  void Pause();
  void UnPause();
  // Plays `c` once over whatever plays, at volume × volumeScale.
  void PlayOneShot(const AudioClip& c, float volumeScale = 1);
  // True while the clip or a one-shot sounds (paused counts as playing).
  bool isPlaying() const;
  // Seconds into the clip started by Play; 0 when it is not playing.
  float time() const;
  // Calls f(clip, volumeScale) for the clip started by Play and each one-shot
  // that sounds now, for whoever shows sounds as text.
  template <class F>
  void ForEachSounding(F&& f) const {
    AudioDevice* dev = device();
    if (!dev) return;
    if (clip && dev->IsLive(main_)) f(*clip, 1.f);
    for (const OneShot& o : oneShots_)
      if (o.clip && dev->IsLive(o.voice)) f(*o.clip, o.scale);
  }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  ~AudioSource() override;

 private:
  friend class AudioSystem;
  static constexpr std::size_t kOneShots = 8;
  struct OneShot {
    VoiceHandle voice;
    float scale = 1;
    const AudioClip* clip = nullptr;
  };
  AudioDevice* device() const;
  VoiceParams Params(float scale) const;
  // The object's path, which names the source's voices.
  const std::string& SourceName();
  void Refresh();

  AudioSystem* system_ = nullptr;
  std::string sourceName_;
  VoiceHandle main_;
  std::array<OneShot, kOneShots> oneShots_{};
  std::size_t nextOneShot_ = 0;
  bool paused_ = false;
  Vec3 direction_{0, 0, 0};  // from the listener, refreshed each frame
  float attenuation_ = 1;
  AudioDevice::Bus bus_ = AudioDevice::Bus::None;
};

// Where sounds are heard from; the first live one counts. With none, the
// world's origin facing +Z.
class AudioListener : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  ~AudioListener() override;

 private:
  AudioSystem* system_ = nullptr;
};

class AudioSystem final : public SceneSystem {
 public:
  explicit AudioSystem(Scene& scene) : scene_(scene) { sources_.reserve(64); }
  // Brings every live source's voices up to date, then retires ended voices.
  void AfterFrame(float dt) override;

  // Live sources and listeners register themselves (OnEnable / OnDisable).
  void AddSource(AudioSource* s);
  void RemoveSource(AudioSource* s);
  void AddListener(AudioListener* l);
  void RemoveListener(AudioListener* l);
  // Position and rotation sounds are heard from.
  void ListenerPose(Vec3& position, Quat& rotation) const;
  // The sources live now (shown and enabled), in no set order.
  const std::vector<AudioSource*>& sources() const { return sources_; }

 private:
  Scene& scene_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;
};

}  // namespace ky
