// OpenAL Soft backend: one AL source per voice slot, one AL buffer per clip
// (uploaded on its first play). Depends on libopenal (AL/al.h, AL/alc.h).
//
// On the desktop it also uses OpenAL Soft's effects (ALC_EXT_EFX): one
// reverb in one auxiliary slot that every voice sends to, and a low-pass
// per voice for the walls in the way; and its headphone rendering
// (ALC_SOFT_HRTF). The browser's OpenAL has neither: there walls only make
// a sound quieter, rooms sound dry, and headphones get the usual panning.
#include "platform/audio/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>
#if !defined(__EMSCRIPTEN__)
#define KY_EFX 1
#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>
#include <AL/efx.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <unistd.h>
#define KY_HOLD_STDERR 1
#endif

#include "platform/audio/audio_clip.h"

namespace ky {

namespace {

// What the sound libraries write to standard error while the device opens.
// On a machine without a sound card ALSA and OpenAL Soft print a screenful
// of errors for what the game says in one line, so their output is held:
// replayed as it was when a device opens, reduced to OpenAL's own reason
// when none does.
class StderrHold {
 public:
  StderrHold() {
#ifdef KY_HOLD_STDERR
    std::fflush(stderr);
    file_ = std::tmpfile();
    saved_ = file_ ? dup(2) : -1;
    if (saved_ < 0 || dup2(fileno(file_), 2) < 0) Restore();
#endif
  }
  ~StderrHold() { Restore(); }
  StderrHold(const StderrHold&) = delete;
  StderrHold& operator=(const StderrHold&) = delete;

  // Puts standard error back and returns what was written meanwhile.
  std::string Release() {
    std::string text;
#ifdef KY_HOLD_STDERR
    if (saved_ < 0) return text;
    std::fflush(stderr);
    std::rewind(file_);
    char buf[512];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, file_)) > 0;) text.append(buf, n);
#endif
    Restore();
    return text;
  }

 private:
  void Restore() {
#ifdef KY_HOLD_STDERR
    if (saved_ >= 0) {
      std::fflush(stderr);
      dup2(saved_, 2);
      close(saved_);
      saved_ = -1;
    }
    if (file_) std::fclose(file_);
    file_ = nullptr;
#endif
  }
#ifdef KY_HOLD_STDERR
  std::FILE* file_ = nullptr;
  int saved_ = -1;
#endif
};

// OpenAL Soft's last error line ("AL lib: (EE) ALCplaybackAlsa_open: Could
// not open ..."), without its prefixes; empty when there is none.
std::string LastOpenAlError(const std::string& held) {
  std::size_t at = held.rfind("(EE) ");
  if (at == std::string::npos) return {};
  std::string line = held.substr(at + 5, held.find('\n', at) - at - 5);
  if (std::size_t colon = line.find(": "); colon != std::string::npos && line.find(' ') > colon)
    line = line.substr(colon + 2);  // the function's name
  return line;
}

class OpenAlBackend final : public AudioBackend {
 public:
  OpenAlBackend(ALCdevice* device, ALCcontext* context, std::vector<ALuint> sources, std::FILE* wav = nullptr,
                std::FILE* cues = nullptr, std::vector<std::string> only = {})
      : device_(device), context_(context), sources_(std::move(sources)), voices_(sources_.size()), wav_(wav),
        cues_(cues), only_(std::move(only)) {
#ifdef KY_EFX
    ALCint sends = 0;
    if (alcIsExtensionPresent(device_, "ALC_EXT_EFX")) alcGetIntegerv(device_, ALC_MAX_AUXILIARY_SENDS, 1, &sends);
    if (sends < 1) return;
    alGetError();
    alGenEffects(1, &effect_);
    alGenAuxiliaryEffectSlots(1, &effectSlot_);
    filters_.resize(sources_.size() * 2);
    alGenFilters(static_cast<ALsizei>(filters_.size()), filters_.data());
    alEffecti(effect_, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
    for (ALuint f : filters_) alFilteri(f, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
    if (alGetError() != AL_NO_ERROR) {
      DeleteEffects();
      return;
    }
    effects_ = true;
    SetReverb(*FindReverb("dry"), "dry", 0);
#endif
  }

  ~OpenAlBackend() override {
    if (stream_) {
      alSourceStop(stream_);
      alSourcei(stream_, AL_BUFFER, 0);
      alDeleteSources(1, &stream_);
      alDeleteBuffers(kStreamBuffers, streamBuffers_);
    }
    for (ALuint s : sources_) alSourceStop(s);
    alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
    DeleteEffects();
    for (auto& [clip, buf] : buffers_) alDeleteBuffers(1, &buf);
    CloseRecording();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  const char* name() const override { return "OpenAL Soft"; }

  bool Start(int slot, const AudioClip& clip, const VoiceParams& p, const VoiceInfo& info) override {
    ALuint buf = Buffer(clip);
    if (!buf) return false;
    ALuint s = sources_[static_cast<std::size_t>(slot)];
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(buf));
    voices_[static_cast<std::size_t>(slot)] = Voice{};  // the filters are set afresh
    voices_[static_cast<std::size_t>(slot)].muted = !Kept(info.clip);
    Apply(slot, p);
    if (cues_)
      std::fprintf(cues_, "%.3f %.*s %.*s %.4f\n", info.time, static_cast<int>(info.clip.size()), info.clip.data(),
                   static_cast<int>(info.source.size()), info.source.data(), static_cast<double>(p.gain));
    alSourcePlay(s);
    return alGetError() == AL_NO_ERROR;
  }

  void Update(int slot, const VoiceParams& p) override { Apply(slot, p); }

  bool HasEffects() const override { return effects_; }

  // A recording renders what the clock has played since the last step.
  void Advance(float dt, double) override {
#ifdef KY_EFX
    if (!wav_ || !(dt > 0)) return;
    owed_ += static_cast<double>(dt) * kRecordRate;
    while (owed_ >= 1) {
      const int n = static_cast<int>(std::min(owed_, static_cast<double>(kRecordChunk)));
      alcRenderSamplesSOFT(device_, recordBuf_, n);
      std::fwrite(recordBuf_, sizeof(std::int16_t) * 2, static_cast<std::size_t>(n), wav_);
      recorded_ += static_cast<std::uint32_t>(n);
      owed_ -= n;
    }
#else
    (void)dt;
#endif
  }

  void SetReverb(const ReverbParams& p, std::string_view, double) override {
#ifdef KY_EFX
    if (!effects_) return;
    alEffectf(effect_, AL_REVERB_DENSITY, std::clamp(p.density, 0.f, 1.f));
    alEffectf(effect_, AL_REVERB_DIFFUSION, std::clamp(p.diffusion, 0.f, 1.f));
    alEffectf(effect_, AL_REVERB_GAIN, std::clamp(p.gain, 0.f, 1.f));
    alEffectf(effect_, AL_REVERB_GAINHF, std::clamp(p.gainHF, 0.f, 1.f));
    alEffectf(effect_, AL_REVERB_DECAY_TIME, std::clamp(p.decayTime, 0.1f, 20.f));
    alEffectf(effect_, AL_REVERB_DECAY_HFRATIO, std::clamp(p.decayHFRatio, 0.1f, 2.f));
    alEffectf(effect_, AL_REVERB_REFLECTIONS_GAIN, std::clamp(p.reflectionsGain, 0.f, 3.16f));
    alEffectf(effect_, AL_REVERB_REFLECTIONS_DELAY, std::clamp(p.reflectionsDelay, 0.f, 0.3f));
    alEffectf(effect_, AL_REVERB_LATE_REVERB_GAIN, std::clamp(p.lateReverbGain, 0.f, 10.f));
    alEffectf(effect_, AL_REVERB_LATE_REVERB_DELAY, std::clamp(p.lateReverbDelay, 0.f, 0.1f));
    alEffectf(effect_, AL_REVERB_AIR_ABSORPTION_GAINHF, std::clamp(p.airAbsorptionGainHF, 0.892f, 1.f));
    // The slot takes a copy of the effect: it is loaded again after each change.
    alAuxiliaryEffectSloti(effectSlot_, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(effect_));
#else
    (void)p;
#endif
  }

  bool HasHrtf() const override {
#ifdef KY_EFX
    return alcIsExtensionPresent(device_, "ALC_SOFT_HRTF");
#else
    return false;
#endif
  }

  bool SetHrtf(bool on, double) override {
#ifdef KY_EFX
    if (!alcIsExtensionPresent(device_, "ALC_SOFT_HRTF")) return false;
    // A reset keeps the context, its sources and buffers; it is asked for
    // the effect send again since a reset starts from the defaults.
    const ALCint attrs[] = {ALC_HRTF_SOFT, on ? ALC_TRUE : ALC_FALSE, ALC_MAX_AUXILIARY_SENDS, 1, 0};
    // A recording keeps its format through the reset.
    const ALCint recordAttrs[] = {ALC_HRTF_SOFT, on ? ALC_TRUE : ALC_FALSE, ALC_MAX_AUXILIARY_SENDS, 1,
                                  ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                  ALC_FREQUENCY, kRecordRate, 0};
    if (!alcResetDeviceSOFT(device_, wav_ ? recordAttrs : attrs)) return false;
    ALCint now = ALC_FALSE;
    alcGetIntegerv(device_, ALC_HRTF_SOFT, 1, &now);
    return now == ALC_TRUE;
#else
    (void)on;
    return false;
#endif
  }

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

  // The music: a source of its own fed through a queue of small buffers,
  // refilled as each one is played (about 0.28 s queued in all, enough for
  // a slow frame without underrunning, and little delay on a fade).
  bool OpenStream(int rate, int channels) override {
    alGetError();
    alGenSources(1, &stream_);
    alGenBuffers(kStreamBuffers, streamBuffers_);
    if (alGetError() != AL_NO_ERROR) {
      stream_ = 0;
      return false;
    }
    alSourcei(stream_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(stream_, AL_POSITION, 0, 0, 0);
    alSourcef(stream_, AL_GAIN, Kept("music") ? 1.f : 0.f);
    streamRate_ = rate;
    streamFormat_ = channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    streamChannels_ = channels;
    for (int i = 0; i < kStreamBuffers; ++i) free_[i] = streamBuffers_[i];
    freeCount_ = kStreamBuffers;
    return true;
  }

  int StreamSpace() override {
    ALint done = 0;
    alGetSourcei(stream_, AL_BUFFERS_PROCESSED, &done);
    while (done-- > 0 && freeCount_ < kStreamBuffers) {
      ALuint b = 0;
      alSourceUnqueueBuffers(stream_, 1, &b);
      free_[freeCount_++] = b;
    }
    return freeCount_ * kStreamFrames;
  }

  void StreamWrite(const std::int16_t* samples, int frames) override {
    for (int at = 0; at + kStreamFrames <= frames && freeCount_ > 0; at += kStreamFrames) {
      ALuint b = free_[--freeCount_];
      alBufferData(b, streamFormat_, samples + static_cast<std::size_t>(at) * static_cast<std::size_t>(streamChannels_),
                   kStreamFrames * streamChannels_ * static_cast<ALsizei>(sizeof(std::int16_t)), streamRate_);
      alSourceQueueBuffers(stream_, 1, &b);
    }
    ALint state = 0;
    alGetSourcei(stream_, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) alSourcePlay(stream_);  // the first fill, or after an underrun
  }

 private:
  void Apply(int slot, const VoiceParams& p) {
    const ALuint s = sources_[static_cast<std::size_t>(slot)];
    alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    alSourcef(s, AL_GAIN, voices_[static_cast<std::size_t>(slot)].muted ? 0.f : p.gain);
    alSourcef(s, AL_PITCH, p.pitch > 0.01f ? p.pitch : 0.01f);
    // Listener-relative, with OpenAL's forward being -Z.
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s, AL_POSITION, p.direction.x, p.direction.y, -p.direction.z);
#ifdef KY_EFX
    if (!effects_) return;
    // A filter is copied into the source when attached: attached again only
    // when it changed, which is seldom (a wall comes or goes, the room's send).
    Voice& v = voices_[static_cast<std::size_t>(slot)];
    const float hf = std::clamp(p.gainHF, 0.f, 1.f), send = std::clamp(p.reverb, 0.f, 1.f);
    if (v.hf < 0 || std::abs(hf - v.hf) > 0.005f) {
      const ALuint f = filters_[static_cast<std::size_t>(slot) * 2];
      alFilterf(f, AL_LOWPASS_GAIN, 1);
      alFilterf(f, AL_LOWPASS_GAINHF, hf);
      alSourcei(s, AL_DIRECT_FILTER, static_cast<ALint>(f));
    }
    if (v.send < 0 || std::abs(send - v.send) > 0.005f || std::abs(hf - v.hf) > 0.005f) {
      // The room hears the sound through the same walls as the listener.
      const ALuint f = filters_[static_cast<std::size_t>(slot) * 2 + 1];
      alFilterf(f, AL_LOWPASS_GAIN, send);
      alFilterf(f, AL_LOWPASS_GAINHF, hf);
      alSource3i(s, AL_AUXILIARY_SEND_FILTER, send > 0 ? static_cast<ALint>(effectSlot_) : AL_EFFECTSLOT_NULL, 0,
                 static_cast<ALint>(f));
    }
    v.hf = hf;
    v.send = send;
#else
    (void)slot;
#endif
  }

  // Puts the lengths into the WAV's header, now that they are known.
  void CloseRecording() {
    if (cues_) std::fclose(cues_);
    cues_ = nullptr;
    if (!wav_) return;
    const std::uint32_t data = recorded_ * 4;
    const std::uint32_t riff = 36 + data;
    std::fseek(wav_, 4, SEEK_SET);
    std::fwrite(&riff, 4, 1, wav_);
    std::fseek(wav_, 40, SEEK_SET);
    std::fwrite(&data, 4, 1, wav_);
    std::fclose(wav_);
    wav_ = nullptr;
  }

  void DeleteEffects() {
#ifdef KY_EFX
    for (ALuint s : sources_) {
      alSourcei(s, AL_DIRECT_FILTER, AL_FILTER_NULL);
      alSource3i(s, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
    }
    if (effectSlot_) alDeleteAuxiliaryEffectSlots(1, &effectSlot_);
    if (effect_) alDeleteEffects(1, &effect_);
    if (!filters_.empty()) alDeleteFilters(static_cast<ALsizei>(filters_.size()), filters_.data());
    effectSlot_ = effect_ = 0;
    filters_.clear();
    effects_ = false;
#endif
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

  static constexpr int kStreamBuffers = 6;
  static constexpr int kStreamFrames = 2048;
  ALuint stream_ = 0;
  ALuint streamBuffers_[kStreamBuffers] = {};
  ALuint free_[kStreamBuffers] = {};
  int freeCount_ = 0;
  int streamRate_ = 0, streamChannels_ = 0;
  ALenum streamFormat_ = 0;

  ALCdevice* device_;
  ALCcontext* context_;
  std::vector<ALuint> sources_;
  // What each voice's filters were last set to (-1: not yet), and whether
  // a recording leaves it out.
  struct Voice {
    float hf = -1, send = -1;
    bool muted = false;
  };
  bool Kept(std::string_view clip) const {
    if (only_.empty()) return true;
    for (const std::string& o : only_)
      if (clip.substr(0, o.size()) == o) return true;
    return false;
  }
  std::vector<Voice> voices_;
  bool effects_ = false;
  std::FILE* wav_ = nullptr;
  std::FILE* cues_ = nullptr;
  std::vector<std::string> only_;
  std::uint32_t recorded_ = 0;  // frames in the recording
#ifdef KY_EFX
  double owed_ = 0;  // frames the clock has played and the recording not yet rendered
  static constexpr int kRecordRate = 44100;
  static constexpr int kRecordChunk = 1024;
  std::int16_t recordBuf_[kRecordChunk * 2] = {};
  ALuint effect_ = 0, effectSlot_ = 0;
  std::vector<ALuint> filters_;  // two a voice: the direct path's low-pass, then the reverb send's
#endif
  std::map<const AudioClip*, ALuint> buffers_;
};

// The voices' sources on a current context; false when there are too few.
bool MakeSources(int slots, std::vector<ALuint>& sources) {
  alDistanceModel(AL_NONE);
  sources.resize(static_cast<std::size_t>(slots));
  alGenSources(slots, sources.data());
  return alGetError() == AL_NO_ERROR;
}

}  // namespace

std::unique_ptr<AudioBackend> OpenOpenAlRecorder(int slots, const std::string& wavPath,
                                                 const std::vector<std::string>& only, std::string* why) {
#ifdef KY_EFX
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    *why = "this OpenAL cannot render into a file (no ALC_SOFT_loopback)";
    return nullptr;
  }
  std::FILE* wav = std::fopen(wavPath.c_str(), "wb");
  std::FILE* cues = wav ? std::fopen((wavPath + ".cues").c_str(), "w") : nullptr;
  if (!wav || !cues) {
    if (wav) std::fclose(wav);
    *why = "cannot write " + wavPath;
    return nullptr;
  }
  // The header of 44.1 kHz stereo 16-bit PCM; the lengths are filled in at the end.
  const std::uint8_t header[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                   16, 0, 0, 0, 1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0,
                                   4, 0, 16, 0, 'd', 'a', 't', 'a', 0, 0, 0, 0};
  std::fwrite(header, 1, sizeof header, wav);
  ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
  const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                          ALC_FREQUENCY, 44100, ALC_MAX_AUXILIARY_SENDS, 1, 0};
  ALCcontext* context = device ? alcCreateContext(device, attrs) : nullptr;
  std::vector<ALuint> sources;
  if (!context || !alcMakeContextCurrent(context) || !MakeSources(slots, sources)) {
    if (context) {
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
    std::fclose(wav);
    std::fclose(cues);
    *why = "OpenAL's loopback device refused the recording's format";
    return nullptr;
  }
  return std::make_unique<OpenAlBackend>(device, context, std::move(sources), wav, cues, only);
#else
  (void)slots;
  (void)only;
  (void)wavPath;
  *why = "recording is not built into this target";
  return nullptr;
#endif
}

std::unique_ptr<AudioBackend> OpenOpenAlBackend(int slots, std::string* why) {
  StderrHold hold;
  ALCdevice* device = alcOpenDevice(nullptr);
  const std::string held = hold.Release();
  if (!device) {
    const std::string reason = LastOpenAlError(held);
    *why = "no sound device could be opened" + (reason.empty() ? std::string() : " (" + reason + ")");
    return nullptr;
  }
  if (!held.empty()) std::fputs(held.c_str(), stderr);
#ifdef KY_EFX
  // One effect send a voice: the room's reverb.
  const ALCint attrs[] = {ALC_MAX_AUXILIARY_SENDS, 1, 0};
  ALCcontext* context = alcCreateContext(device, alcIsExtensionPresent(device, "ALC_EXT_EFX") ? attrs : nullptr);
#else
  ALCcontext* context = alcCreateContext(device, nullptr);
#endif
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    *why = "the sound device refused a context";
    return nullptr;
  }
  std::vector<ALuint> sources;
  if (!MakeSources(slots, sources)) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    *why = "the sound device has too few voices";
    return nullptr;
  }
  return std::make_unique<OpenAlBackend>(device, context, std::move(sources));
}

}  // namespace ky
