// Sound in the scene: AudioSource plays clips from its object's position,
// AudioListener (on the camera) is where they are heard, and the
// AudioSystem brings every live source's voices up to date in the scene's
// AfterFrame, so volume, pitch and position changes made during a frame
// (a music fade, a moving creature) are heard that frame.
//
// Walls: a 3D source that the listener cannot see for walls is quieter and
// duller, by a wall and by two (kWallGain, kWallHF each). The system finds
// the walls with a ray from the listener to each audible 3D source against
// the level (occlusionLayers), a few times a second per source and at its
// start, and eases each change over kWallEase so that a door opening or a
// corner turned is not a step. Nothing of it allocates.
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
  // How much of it goes to the room's reverb, 0-1; below 0 (the default):
  // as much as it is 3D (spatialBlend), so interface sounds stay dry.
  float reverb = -1;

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
  // Direction, distance and walls from the listener; dt eases the walls'
  // effect towards what the last ray found (0 when a voice starts: at once).
  void Refresh(float dt);

  AudioSystem* system_ = nullptr;
  std::string sourceName_;
  VoiceHandle main_;
  std::array<OneShot, kOneShots> oneShots_{};
  std::size_t nextOneShot_ = 0;
  bool paused_ = false;
  Vec3 direction_{0, 0, 0};  // from the listener, refreshed each frame
  float attenuation_ = 1;
  float gainHF_ = 1;
  AudioDevice::Bus bus_ = AudioDevice::Bus::None;
  int walls_ = -1;           // walls the last ray crossed; -1: none cast yet
  float occlusionDue_ = 0;   // seconds to the next ray
  float wallGain_ = 1, wallHF_ = 1;  // the walls' effect now, easing to walls_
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
  // Per wall between a source and the listener: the gain left (-6 dB), and
  // of the highs (a low-pass near 1.3 kHz on OpenAL Soft's 5 kHz reference).
  static constexpr float kWallGain = 0.5f;
  static constexpr float kWallHF = 0.25f;
  static constexpr int kMaxWalls = 3;  // past three walls nothing changes
  static constexpr float kOcclusionInterval = 0.25f;  // seconds between rays per source
  static constexpr float kWallEase = 0.2f;            // seconds for a change of walls to be heard

  explicit AudioSystem(Scene& scene) : scene_(scene) { sources_.reserve(64); }
  // A scene's rooms go with it: the device's reverb is dry again.
  ~AudioSystem() override;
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
  // Walls (colliders on occlusionLayers that are neither the source's nor
  // the listener's own, nor moving bodies) between the listener at `from`
  // and `source` at `to`, up to kMaxWalls; 0 without physics.
  int WallsBetween(Vec3 from, Vec3 to, const GameObject& source) const;
  // What stops sound: the level's walls, doors and furniture.
  std::uint32_t occlusionLayers = 1u;
  // Rays cast since the scene started (a benchmark reads it).
  std::uint64_t rays() const { return rays_; }
  // A share of kOcclusionInterval, different for each source, so that their
  // rays spread over the frames.
  float NextStagger();

 private:
  Scene& scene_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;
  mutable std::uint64_t rays_ = 0;
  unsigned stagger_ = 0;
};

}  // namespace ky
