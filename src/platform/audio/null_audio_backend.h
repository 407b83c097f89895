// The null audio backend: plays nothing, needs no sound card, and keeps a
// log of what started, stopped, paused and ended, with the clip, the source
// object, the volume, loop and one-shot flags and the time, so that tests can
// assert on what a scene played. Its voices advance with the frame clock and
// clips that do not loop end at their length. It also logs each voice's
// low-pass as walls come and go, the room's reverb and the headphone
// setting. Made without effects, it stands for a backend that has none (the
// browser's): it neither filters nor logs a reverb. Depends on nothing.
#pragma once
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace ky {

struct AudioLogEntry {
  // Level: a music layer's gain moved (clip: the layer's name, source "music").
  // Filter: a voice's low-pass moved (hf). Reverb: the room's reverb set
  // out for a kind (clip: its name). Hrtf: headphone rendering (volume 1 on, 0 off).
  enum class Kind { Start, Stop, End, Pause, Resume, Level, Filter, Reverb, Hrtf };
  Kind kind = Kind::Start;
  std::string clip;
  std::string source;
  float volume = 0;  // the voice's gain at that moment
  float hf = 1;      // its low-pass: what is left of the highs
  bool loop = false;
  bool oneShot = false;
  double time = 0;
};

const char* AudioLogKindName(AudioLogEntry::Kind k);

class NullAudioBackend final : public AudioBackend {
 public:
  // The oldest half of the log is dropped past this many entries, so a long
  // headless run does not grow without bound.
  static constexpr std::size_t kMaxLog = 8192;

  explicit NullAudioBackend(int slots, bool effects = true);
  const char* name() const override { return "null"; }
  bool Start(int slot, const AudioClip& clip, const VoiceParams& p, const VoiceInfo& info) override;
  void Update(int slot, const VoiceParams& p) override;
  void SetPaused(int slot, bool paused, double time) override;
  void Stop(int slot, double time) override;
  bool Finished(int slot) override;
  float Time(int slot) override;
  void Advance(float dt, double time) override;
  void Ended(int slot, double time) override;
  bool OpenStream(int rate, int channels) override;
  int StreamSpace() override;
  void StreamWrite(const std::int16_t* samples, int frames) override;
  void MusicLevel(int layer, std::string_view name, float gain, double time) override;
  bool HasEffects() const override { return effects_; }
  void SetReverb(const ReverbParams& p, std::string_view name, double time) override;
  bool SetHrtf(bool on, double time) override;
  bool HasHrtf() const override { return effects_; }

  // The reverb as last set, and whether headphone rendering is on.
  const ReverbParams& reverb() const { return reverb_; }
  bool hrtf() const { return hrtf_; }
  // Keeps what the music stream played (for tests that listen to it).
  void RecordStream(bool on) { recordStream_ = on; }
  const std::vector<std::int16_t>& stream() const { return stream_; }
  int streamRate() const { return streamRate_; }

  // A voice as it sounds now.
  struct Voice {
    bool active = false;
    bool paused = false;
    std::string clip;
    std::string source;
    bool oneShot = false;
    VoiceParams params;
    float length = 0;
    float position = 0;
  };
  const std::vector<Voice>& voices() const { return voices_; }
  // The playing voice of `clip` started by the object at `source` (the
  // first one), or nullptr.
  const Voice* Find(std::string_view clip, std::string_view source = {}) const;

  const std::vector<AudioLogEntry>& log() const { return log_; }
  // Stops (or resumes) keeping the log: its entries own their names, so a
  // test that counts the game's allocations turns the recorder off.
  void SetRecording(bool on) { recording_ = on; }
  void ClearLog() { log_.clear(); }
  // The log, one line per entry: "0.500 start footstep_walk_1 Player/Feet vol=0.50 loop"
  // (with " hf=0.30" where a voice is low-passed).
  std::string LogText() const;

 private:
  void Record(AudioLogEntry::Kind kind, const Voice& v, double time);
  void Push(AudioLogEntry e);
  std::vector<Voice> voices_;
  bool recording_ = true;
  std::vector<AudioLogEntry> log_;
  int streamRate_ = 0, streamChannels_ = 0;
  double streamCredit_ = 0;  // frames the clock has played and the stream not yet been given
  bool recordStream_ = false;
  std::vector<std::int16_t> stream_;
  float levels_[16] = {};    // each layer's gain when last logged
  bool effects_ = true;
  ReverbParams reverb_ = *FindReverb("dry");
  std::string reverbName_ = "dry";
  bool hrtf_ = false;
  double lastTime_ = 0;  // the clock at the last step, for updates (which carry no time)
};

}  // namespace ky
