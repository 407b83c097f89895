// The audio module: AudioClip assets (kind "sound", Ogg Vorbis or WAV files), the
// AudioSource and AudioListener components, the AudioSystem of each scene
// and the AudioDevice service with its backend (OpenAL Soft, or the null
// backend headless, in tests and when no sound device opens).
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace ky {

class ComponentRegistry;
class Engine;
class AudioDevice;

struct AudioOptions {
  // Play through the null backend (no sound card needed; its log records
  // what played).
  bool headless = false;
  // The folder of generated sounds (see DefaultSoundDir()).
  std::string soundDir;
  // Further folders searched after soundDir (hand-made sounds in content/sounds).
  std::vector<std::string> extraSoundDirs;
  // Record what would be heard into this WAV file (with its cue sheet, see
  // OpenOpenAlRecorder), headless or not, instead of playing it.
  std::string recordPath;
  // Keep only these sounds in the recording (clip name beginnings; "music"
  // for the music); empty: all of them.
  std::vector<std::string> recordOnly;
};

// Where the build put the generated sounds.
std::string DefaultSoundDir();
// The shipped content's sound folder.
std::string ContentSoundDir();

// Registers AudioSource (fields clip, volume, pitch, loop, playOnAwake,
// mute, spatialBlend, minDistance, maxDistance; operations Play, Stop, Pause,
// UnPause; animatable volume and pitch) and AudioListener.
void RegisterAudioComponents(ComponentRegistry& registry);
// Adds the "sound" asset kind, an AudioSystem to every new scene, and opens
// the device it returns (also set as the engine's AudioDevice service). Keep
// the device while the engine runs. A failed device open falls back to the
// null backend and says so once on the log.
std::unique_ptr<AudioDevice> InstallAudio(Engine& engine, const AudioOptions& options);

}  // namespace ky
