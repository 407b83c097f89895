// The sound every openable fixture makes when it opens or closes: a one-shot
// on the fixture's own source at its base volume scaled by the sound-effect
// setting. The setting is read at every play, so moving the slider is heard
// at the next door.
#pragma once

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

}  // namespace ky
