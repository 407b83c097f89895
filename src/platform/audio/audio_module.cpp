/*
 * Connects sound to the engine: component fields and operations get the names scene data uses, the
 * asset store learns to load clips, new scenes get an AudioSystem and an output device is opened.
 * RegisterAudioComponents does the first of these and InstallAudio the rest. Clips are searched
 * for when the store asks for one by name, which can be after InstallAudio has returned, while the
 * backend is chosen once, during that call.
 */
#include "platform/audio/audio_module.h"

#include <filesystem>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/music_layer.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/audio/openal_backend.h"
#include "platform/core/engine.h"
#include "platform/core/file_read.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"

namespace ky {

std::string DefaultSoundDir() { return KURAYAMI_GENERATED_SOUND_DIR; }
std::string ContentSoundDir() { return std::string(KURAYAMI_CONTENT_DIR) + "/sounds"; }

// Volume and pitch are registered both as fields and as animatable channels.
// AudioSystem::AfterFrame reads them afresh for a live voice, so a curve on them is heard without
// restarting the clip.
void RegisterAudioComponents(ComponentRegistry& r) {
  r.Register<AudioSource>("AudioSource")
      .Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("mute", &AudioSource::mute)
      .Field("spatialBlend", &AudioSource::spatialBlend)
      .Field("minDistance", &AudioSource::minDistance)
      .Field("maxDistance", &AudioSource::maxDistance)
      .Field("bus", &AudioSource::bus)
      .Field("reverb", &AudioSource::reverb)
      .Op("Play", &AudioSource::Play)
      .Op("Stop", &AudioSource::Stop)
      .Op("Pause", &AudioSource::Pause)
      .Op("UnPause", &AudioSource::UnPause)
      .Animatable("volume", &AudioSource::volume)
      .Animatable("pitch", &AudioSource::pitch);
  r.Register<AudioListener>("AudioListener");
  r.Register<MusicLayer>("MusicLayer")
      .Field("phrases", &MusicLayer::phrases)
      .Field("fadeTime", &MusicLayer::fadeTime)
      .Field("tail", &MusicLayer::tail)
      .Field("gain", &MusicLayer::gain)
      .Field("minGap", &MusicLayer::minGap)
      .Field("maxGap", &MusicLayer::maxGap)
      .Field("grid", &MusicLayer::grid)
      .Field("seed", &MusicLayer::seed);
}

std::unique_ptr<AudioDevice> InstallAudio(Engine& engine, const AudioOptions& options) {
  // The order here is the search order: a sound in soundDir hides one of the same name in the
  // extra folders.
  std::vector<std::string> dirs;
  if (!options.soundDir.empty()) dirs.push_back(options.soundDir);
  dirs.insert(dirs.end(), options.extraSoundDirs.begin(), options.extraSoundDirs.end());
  // The loader holds its own copy of dirs because it outlives this call.
  engine.assets().RegisterKind(
      AudioClip::kKind,
      [dirs, &log = engine.log()](std::string_view name, const FieldSource*) -> Result<std::unique_ptr<Asset>> {
        // The name comes from a scene: it is checked before it becomes a path
        // (a name longer than a file name may be makes the file system throw).
        const std::string shown = name.size() > 80 ? std::string(name.substr(0, 80)) + "..." : std::string(name);
        if (std::string bad = CheckDataName(name); !bad.empty()) return Error{"sound '" + shown + "': " + bad};
        std::string tried;
        for (const auto& d : dirs)
          for (const char* ending : kSoundFileEndings) {
            const std::string path = d + "/" + std::string(name) + ending;
            std::string why;
            const FileKind kind = KindOfFile(path, &why);
            // Only a missing or undeterminable file lets the search go on. Anything else at the
            // path ends it with a clip, silent if need be, so a damaged file in the first folder
            // is not replaced by a good one in the second.
            if (kind == FileKind::Missing || kind == FileKind::Unknown) {
              tried += (tried.empty() ? "" : ", ") + path + (why.empty() ? "" : " (" + why + ")");
              continue;
            }
            auto clip = std::make_unique<AudioClip>();
            // A sound is not worth a game: one that is there but cannot be
            // read (a folder, a pipe, a read error, damage) plays as silence,
            // with one warning, since the store keeps the silent clip.
            auto pcm = ReadSoundFile(path);
            if (pcm) {
              clip->pcm = std::move(pcm.value());
            } else {
              log.Warn("sound '" + shown + "' plays as silence: " + pcm.error());
              // A tenth of a second of silence: a clip with no samples would
              // be a special case for every player of it.
              clip->pcm.sampleRate = 44100;
              clip->pcm.channels = 1;
              clip->pcm.samples.assign(4410, 0);
            }
            return std::unique_ptr<Asset>(std::move(clip));
          }
        return Error{"sound '" + shown + "' not found (looked for " +
                     (tried.empty() ? std::string("it in no folder") : tried) + ")"};
      });
  // AudioSource::OnCreate looks this system up in its scene and logs an error when there is none,
  // so audio has to be installed before scenes with sources are made.
  engine.AddSystemFactory([](Scene& s) { s.AddSystem(std::make_unique<AudioSystem>(s)); });

  std::unique_ptr<AudioBackend> backend;
  // A record path wins over headless. If the recorder fails to open, the null backend takes over
  // below; the sound card is not tried.
  if (!options.recordPath.empty()) {
    std::string why;
    backend = OpenOpenAlRecorder(AudioDevice::kSlots, options.recordPath, options.recordOnly, &why);
    if (backend)
      engine.log().Info("audio: recording into " + options.recordPath);
    else
      engine.log().Warn("audio: " + why + "; nothing is recorded");
  } else if (!options.headless) {
    std::string why;
    backend = OpenOpenAlBackend(AudioDevice::kSlots, &why);
    if (!backend) engine.log().Warn("audio: " + why + "; playing silently through the null backend");
  }
  // Still empty when running headless or when an open failed. AudioDevice uses its backend without
  // a null test, so one must exist by now. Each backend is opened with kSlots, since the device
  // passes its slot numbers straight through.
  if (!backend) backend = std::make_unique<NullAudioBackend>(AudioDevice::kSlots);
  auto device = std::make_unique<AudioDevice>(engine.log(), engine.clock(), std::move(backend));
  device->AttachTo(engine);
  return device;
}

}  // namespace ky
