/*
 * Gives openable fixtures one way to play their sound and keep their open flag. Toggle() and
 * Creature() both end in Open() or Close(), which play the same clip and then set the flag.
 */
#include "game/interaction/fixture_sound.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/prefs/prefs_store.h"

namespace ky {

float SoundEffectVolume(const Engine& engine) {
  const PrefsStore* prefs = engine.Service<PrefsStore>();
  return prefs ? prefs->GetFloat("se", 0.5f) : 0.5f;
}

void PlayFixtureSound(AudioSource& source, float baseVolume, const AudioClip* clip) {
  // With a base of 0.8, a setting of 0.5 gives 0.8 and a setting of 1 gives 1.6.
  source.volume = baseVolume * SoundEffectVolume(source.engine()) * 2.0f;
  if (clip) source.PlayOneShot(*clip);
}

void SoundingFixture::OnCreate() {
  audioSource = gameObject().GetComponent<AudioSource>();
  // Later plays scale this stored level, not the last result, so the volume can't drift.
  if (audioSource) vol = audioSource->volume;
}

void SoundingFixture::Toggle() {
  if (isOpen)
    Close();
  else
    Open();
}

void SoundingFixture::Open() {
  if (audioSource) PlayFixtureSound(*audioSource, vol, audioClip);
  isOpen = true;
}

void SoundingFixture::Close() {
  if (audioSource) PlayFixtureSound(*audioSource, vol, audioClip);
  isOpen = false;
}

void SoundingFixture::Creature() {
  if (!isOpen) Open();
}

}  // namespace ky
