#include "platform/audio/audio_module.h"

#include <filesystem>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/audio/openal_backend.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"

namespace ky {

std::string DefaultSoundDir() { return KURAYAMI_GENERATED_SOUND_DIR; }
std::string ContentSoundDir() { return std::string(KURAYAMI_CONTENT_DIR) + "/sounds"; }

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
      .Op("Play", &AudioSource::Play)
      .Op("Stop", &AudioSource::Stop)
      .Op("Pause", &AudioSource::Pause)
      .Op("UnPause", &AudioSource::UnPause)
      .Animatable("volume", &AudioSource::volume)
      .Animatable("pitch", &AudioSource::pitch);
  r.Register<AudioListener>("AudioListener");
}

std::unique_ptr<AudioDevice> InstallAudio(Engine& engine, const AudioOptions& options) {
  std::vector<std::string> dirs;
  if (!options.soundDir.empty()) dirs.push_back(options.soundDir);
  dirs.insert(dirs.end(), options.extraSoundDirs.begin(), options.extraSoundDirs.end());
  engine.assets().RegisterKind(
      AudioClip::kKind, [dirs](std::string_view name, const FieldSource*) -> Result<std::unique_ptr<Asset>> {
        std::string tried;
        for (const auto& d : dirs) {
          std::string path = d + "/" + std::string(name) + ".wav";
          if (!std::filesystem::exists(path)) {
            tried += (tried.empty() ? "" : ", ") + path;
            continue;
          }
          auto pcm = ReadWavFile(path);
          if (!pcm) return Error{"sound '" + std::string(name) + "': " + pcm.error()};
          auto clip = std::make_unique<AudioClip>();
          clip->pcm = std::move(pcm.value());
          return std::unique_ptr<Asset>(std::move(clip));
        }
        return Error{"sound '" + std::string(name) + "' not found (looked for " +
                     (tried.empty() ? std::string("it in no folder") : tried) + ")"};
      });
  engine.AddSystemFactory([](Scene& s) { s.AddSystem(std::make_unique<AudioSystem>(s)); });

  std::unique_ptr<AudioBackend> backend;
  if (!options.headless) {
    std::string why;
    backend = OpenOpenAlBackend(AudioDevice::kSlots, &why);
    if (!backend) engine.log().Warn("audio: " + why + "; playing silently through the null backend");
  }
  if (!backend) backend = std::make_unique<NullAudioBackend>(AudioDevice::kSlots);
  auto device = std::make_unique<AudioDevice>(engine.log(), engine.clock(), std::move(backend));
  device->AttachTo(engine);
  return device;
}

}  // namespace ky
