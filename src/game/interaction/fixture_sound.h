// The sound every openable fixture makes when it opens or closes: a one-shot
// on the fixture's own source at its base volume scaled by the sound-effect
// setting. The setting is read at every play, so moving the slider is heard
// at the next door.
#pragma once
#include "game/core/openable.h"

namespace ky {

class AudioClip;
class AudioSource;
class Engine;

// The sound-effect volume setting ("se", default 0.5).
float SoundEffectVolume(const Engine& engine);

// Sets the source's volume to baseVolume × se × 2 and plays `clip` once over
// whatever is playing. The doubling makes the default setting play at the
// source's own level.
void PlayFixtureSound(AudioSource& source, float baseVolume, const AudioClip* clip);

// What the fixtures that slide or are drawn open share (the slide doors and
// the shower curtains): the open flag, the sound on every toggle from the
// source on their own object, the player's toggle and the creature's push.
// Each kind moves itself toward `isOpen` every frame.
class SoundingFixture : public Openable {
 public:
  bool isOpen = false;
  AudioClip* audioClip = nullptr;

  // The player's entry (the interaction ray): opens a closed one, closes an open one.
  void Toggle();
  void Open();
  void Close();
  // The creature's entry: opens a closed one, leaves an open one alone.
  void Creature() override;
  bool IsOpen() const override { return isOpen; }

  void OnCreate() override;

 private:
  AudioSource* audioSource = nullptr;
  float vol = 0;
};

}  // namespace ky
