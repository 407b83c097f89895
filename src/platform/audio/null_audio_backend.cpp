// Null audio backend: no device, no library; records what plays (see the header).
#include "platform/audio/null_audio_backend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/audio/audio_clip.h"

namespace ky {

// LogText writes these words, so changing one changes the log's text.
const char* AudioLogKindName(AudioLogEntry::Kind k) {
  switch (k) {
    case AudioLogEntry::Kind::Start: return "start";
    case AudioLogEntry::Kind::Stop: return "stop";
    case AudioLogEntry::Kind::End: return "end";
    case AudioLogEntry::Kind::Pause: return "pause";
    case AudioLogEntry::Kind::Resume: return "resume";
    case AudioLogEntry::Kind::Level: return "level";
    case AudioLogEntry::Kind::Filter: return "filter";
    case AudioLogEntry::Kind::Reverb: return "reverb";
    case AudioLogEntry::Kind::Hrtf: return "hrtf";
  }
  return "?";
}

NullAudioBackend::NullAudioBackend(int slots, bool effects)
    : voices_(static_cast<std::size_t>(slots)), effects_(effects) {
  log_.reserve(1024);
  reverbName_.reserve(16);
  // Room for the longest clip and source names, so starting a voice never allocates.
  for (Voice& v : voices_) {
    v.clip.reserve(64);
    v.source.reserve(128);
  }
}

// Keeps the log bounded: at kMaxLog entries the older half goes in one erase, so the shift is paid
// rarely and not for each entry.
void NullAudioBackend::Push(AudioLogEntry e) {
  if (!recording_) return;
  if (log_.size() >= kMaxLog) log_.erase(log_.begin(), log_.begin() + kMaxLog / 2);
  log_.push_back(std::move(e));
}

// Tests recording_ before Push does, so the clip and source strings are not copied for nothing
// while recording is off.
void NullAudioBackend::Record(AudioLogEntry::Kind kind, const Voice& v, double time) {
  if (recording_) Push(AudioLogEntry{kind, v.clip, v.source, v.params.gain, v.params.gainHF, v.params.loop, v.oneShot, time});
}

// Takes the slot over whatever it held; a voice still active there gets no stop or end entry.
bool NullAudioBackend::Start(int slot, const AudioClip& clip, const VoiceParams& p, const VoiceInfo& info) {
  Voice& v = voices_[static_cast<std::size_t>(slot)];
  v.active = true;
  v.paused = false;
  v.clip.assign(info.clip);  // into the slot's own strings: no allocation once they are long enough
  v.source.assign(info.source);
  v.oneShot = info.oneShot;
  v.params = p;
  if (!effects_) v.params.gainHF = 1, v.params.reverb = 0;
  v.length = clip.length();
  v.position = 0;
  Record(AudioLogEntry::Kind::Start, v, info.time);
  return true;
}

// No time is passed in, so a filter entry carries that of the last Advance.
void NullAudioBackend::Update(int slot, const VoiceParams& p) {
  Voice& v = voices_[static_cast<std::size_t>(slot)];
  const float was = v.params.gainHF;
  v.params = p;
  if (!effects_) {
    v.params.gainHF = 1;
    v.params.reverb = 0;
    return;
  }
  // Each step of 0.02, and the moment the way clears.
  if (v.active && (std::abs(p.gainHF - was) >= 0.02f || (p.gainHF == 1 && was != 1)))
    Record(AudioLogEntry::Kind::Filter, v, lastTime_);
}

void NullAudioBackend::SetPaused(int slot, bool paused, double time) {
  Voice& v = voices_[static_cast<std::size_t>(slot)];
  if (!v.active || v.paused == paused) return;
  v.paused = paused;
  Record(paused ? AudioLogEntry::Kind::Pause : AudioLogEntry::Kind::Resume, v, time);
}

// An inactive slot is left alone, so stopping twice, or after Ended, adds no second entry.
void NullAudioBackend::Stop(int slot, double time) {
  Voice& v = voices_[static_cast<std::size_t>(slot)];
  if (!v.active) return;
  Record(AudioLogEntry::Kind::Stop, v, time);
  v.active = false;
}

void NullAudioBackend::Ended(int slot, double time) {
  Voice& v = voices_[static_cast<std::size_t>(slot)];
  if (!v.active) return;
  Record(AudioLogEntry::Kind::End, v, time);
  v.active = false;
}

// Only reports: the voice stays active until Ended or Stop is called. A looping voice never
// finishes; one that does not loop and has no length does at once.
bool NullAudioBackend::Finished(int slot) {
  const Voice& v = voices_[static_cast<std::size_t>(slot)];
  return v.active && !v.params.loop && v.position >= v.length;
}

float NullAudioBackend::Time(int slot) { return voices_[static_cast<std::size_t>(slot)].position; }

bool NullAudioBackend::OpenStream(int rate, int channels) {
  streamRate_ = rate;
  streamChannels_ = channels;
  return true;
}

// Whole frames only; the fraction stays in the credit. At 44100 Hz, 0.016 s earns 705.6 frames, of
// which 705 can be written now.
int NullAudioBackend::StreamSpace() { return static_cast<int>(streamCredit_); }

void NullAudioBackend::StreamWrite(const std::int16_t* samples, int frames) {
  streamCredit_ -= frames;
  if (recordStream_) stream_.insert(stream_.end(), samples, samples + frames * streamChannels_);
}

void NullAudioBackend::MusicLevel(int layer, std::string_view name, float gain, double time) {
  if (layer < 0 || layer >= 16) return;
  // The level last let through, not that of the previous call, so a slow fade still shows: rising
  // by 0.008 a call, it is logged about every third. It is kept up while recording is off too.
  float& last = levels_[layer];
  // Each step of 0.02, and the moment it reaches silence or full level.
  if (std::abs(gain - last) < 0.02f && !(gain == 0 && last != 0) && !(gain == 1 && last != 1)) return;
  last = gain;
  if (!recording_) return;
  if (log_.size() >= kMaxLog) log_.erase(log_.begin(), log_.begin() + kMaxLog / 2);
  Push(AudioLogEntry{AudioLogEntry::Kind::Level, std::string(name), "music", gain, 1, true, false, time});
}

// The parameters are taken on each call, but an entry is made only when the name changes.
void NullAudioBackend::SetReverb(const ReverbParams& p, std::string_view name, double time) {
  if (!effects_) return;
  reverb_ = p;
  if (name == reverbName_) return;
  reverbName_.assign(name);
  if (recording_) Push(AudioLogEntry{AudioLogEntry::Kind::Reverb, std::string(name), "", p.gain, 1, false, false, time});
}

// Returns the state in force, which without effects is off whatever was asked.
bool NullAudioBackend::SetHrtf(bool on, double time) {
  if (!effects_) return false;
  if (on != hrtf_ && recording_)
    Push(AudioLogEntry{AudioLogEntry::Kind::Hrtf, on ? "on" : "off", "", on ? 1.f : 0.f, 1, false, false, time});
  hrtf_ = on;
  return on;
}

// Earns stream credit, then moves the voices on. Credit is capped at half a second, 22050 frames
// at 44100 Hz, so a long stall does not call for all the missed music at once.
void NullAudioBackend::Advance(float dt, double time) {
  lastTime_ = time;
  // The stream plays at the frame clock, a few frames' worth at most.
  if (streamRate_ > 0 && std::isfinite(dt) && dt > 0)
    streamCredit_ = std::min(streamCredit_ + static_cast<double>(dt) * streamRate_, 0.5 * streamRate_);
  for (Voice& v : voices_) {
    if (!v.active || v.paused) continue;
    // The pitch OpenAL would play (it takes no rate at or below zero), and
    // the loop wrapped in one step: subtracting the length until the
    // position fits never ends once the step dwarfs the clip.
    const double pitch = v.params.pitch > 0.01f ? v.params.pitch : 0.01;
    double position = static_cast<double>(v.position) + static_cast<double>(dt) * pitch;
    if (v.params.loop && v.length > 0) {
      // A 2 s clip at 1.5 s, moved on by 3 s, reaches 4.5 s and wraps to 0.5 s.
      position = std::isfinite(position) ? std::fmod(position, static_cast<double>(v.length)) : 0.0;
      v.position = static_cast<float>(position);
      // A double just under the length can round up to it as a float, which counts as the start
      // again.
      if (!(v.position < v.length)) v.position = 0;
    } else {
      // Held within float's range before the cast. A position that is not finite becomes the
      // length, so a voice that does not loop finishes.
      v.position = std::isfinite(position) ? static_cast<float>(std::min(position, 3.0e38)) : v.length;
    }
  }
}

// Gives the first match in slot order; an empty source matches any. The pointer is to the slot
// itself, so it shows another voice once the slot is reused.
const NullAudioBackend::Voice* NullAudioBackend::Find(std::string_view clip, std::string_view source) const {
  for (const Voice& v : voices_)
    if (v.active && v.clip == clip && (source.empty() || v.source == source)) return &v;
  return nullptr;
}

// One line per entry, such as "0.500 start bell tower vol=0.80 oneshot". Names are appended
// directly, so buf has to hold only the numbers and their labels.
std::string NullAudioBackend::LogText() const {
  std::string out;
  char buf[64];
  for (const auto& e : log_) {
    std::snprintf(buf, sizeof buf, "%.3f ", e.time);
    out += buf;
    out += AudioLogKindName(e.kind);
    out += ' ' + e.clip + ' ' + e.source;
    std::snprintf(buf, sizeof buf, " vol=%.2f", static_cast<double>(e.volume));
    out += buf;
    if (e.hf < 1) {
      std::snprintf(buf, sizeof buf, " hf=%.2f", static_cast<double>(e.hf));
      out += buf;
    }
    if (e.loop) out += " loop";
    if (e.oneShot) out += " oneshot";
    out += '\n';
  }
  return out;
}

}  // namespace ky
