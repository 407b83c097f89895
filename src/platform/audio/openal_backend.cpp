// OpenAL Soft backend: one AL source per voice slot, one AL buffer per clip
// (uploaded on its first play). Depends on libopenal (AL/al.h, AL/alc.h).
#include "platform/audio/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <map>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace ky {

namespace {

class OpenAlBackend final : public AudioBackend {
 public:
  OpenAlBackend(ALCdevice* device, ALCcontext* context, std::vector<ALuint> sources)
      : device_(device), context_(context), sources_(std::move(sources)) {}

  ~OpenAlBackend() override {
    for (ALuint s : sources_) alSourceStop(s);
    alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
    for (auto& [clip, buf] : buffers_) alDeleteBuffers(1, &buf);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  const char* name() const override { return "OpenAL Soft"; }

  bool Start(int slot, const AudioClip& clip, const VoiceParams& p, const VoiceInfo&) override {
    ALuint buf = Buffer(clip);
    if (!buf) return false;
    ALuint s = sources_[static_cast<std::size_t>(slot)];
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(buf));
    Apply(s, p);
    alSourcePlay(s);
    return alGetError() == AL_NO_ERROR;
  }

  void Update(int slot, const VoiceParams& p) override { Apply(sources_[static_cast<std::size_t>(slot)], p); }

  void SetPaused(int slot, bool paused, double) override {
    ALuint s = sources_[static_cast<std::size_t>(slot)];
    if (paused)
      alSourcePause(s);
    else
      alSourcePlay(s);  // resumes a paused source where it was
  }

  void Stop(int slot, double) override {
    ALuint s = sources_[static_cast<std::size_t>(slot)];
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
  }

  bool Finished(int slot) override {
    ALint state = 0;
    alGetSourcei(sources_[static_cast<std::size_t>(slot)], AL_SOURCE_STATE, &state);
    return state == AL_STOPPED;
  }

  float Time(int slot) override {
    ALfloat t = 0;
    alGetSourcef(sources_[static_cast<std::size_t>(slot)], AL_SEC_OFFSET, &t);
    return t;
  }

  void Ended(int slot, double) override { alSourcei(sources_[static_cast<std::size_t>(slot)], AL_BUFFER, 0); }

 private:
  static void Apply(ALuint s, const VoiceParams& p) {
    alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    alSourcef(s, AL_GAIN, p.gain);
    alSourcef(s, AL_PITCH, p.pitch > 0.01f ? p.pitch : 0.01f);
    // Listener-relative, with OpenAL's forward being -Z.
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s, AL_POSITION, p.direction.x, p.direction.y, -p.direction.z);
  }

  ALuint Buffer(const AudioClip& clip) {
    auto it = buffers_.find(&clip);
    if (it != buffers_.end()) return it->second;
    ALuint buf = 0;
    alGenBuffers(1, &buf);
    const auto& pcm = clip.pcm;
    alBufferData(buf, pcm.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.samples.data(),
                 static_cast<ALsizei>(pcm.samples.size() * sizeof(std::int16_t)), pcm.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &buf);
      buf = 0;
    }
    buffers_[&clip] = buf;
    return buf;
  }

  ALCdevice* device_;
  ALCcontext* context_;
  std::vector<ALuint> sources_;
  std::map<const AudioClip*, ALuint> buffers_;
};

}  // namespace

std::unique_ptr<AudioBackend> OpenOpenAlBackend(int slots, std::string* why) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    *why = "no sound device could be opened";
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    *why = "the sound device refused a context";
    return nullptr;
  }
  alDistanceModel(AL_NONE);
  std::vector<ALuint> sources(static_cast<std::size_t>(slots));
  alGenSources(slots, sources.data());
  if (alGetError() != AL_NO_ERROR) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    *why = "the sound device has too few voices";
    return nullptr;
  }
  return std::make_unique<OpenAlBackend>(device, context, std::move(sources));
}

}  // namespace ky
