/*
 * Strings PCM phrases together into layers and mixes them into one 16-bit stereo stream. AddLayer
 * and AddGrainLayer fill a free slot in layers_, SetTarget and Release set where its gain heads,
 * and Render does the moving. It cuts each block into runs that end at phrase or grain boundaries,
 * has Play add them to mix_, and converts the sum last. An ordinary layer overlaps at most two
 * phrases, current and previous, while a grain layer can ring several.
 */
#include "platform/audio/music_mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"

namespace ky {

namespace {
// The state must not be 0, which the shifts would leave at 0 for good; AddLayer replaces a zero
// seed for that reason.
std::uint64_t Draw(std::uint64_t& s) {
  // xorshift64*: small, seeded, the same on every platform.
  s ^= s >> 12;
  s ^= s << 25;
  s ^= s >> 27;
  return s * 2685821657736338717ull;
}
const std::string kNone;
}  // namespace

MusicMixer::MusicMixer() : mix_(static_cast<std::size_t>(kMaxFrames * kChannels)) {}

int MusicMixer::AddLayer(std::string name, std::vector<const AudioClip*> phrases, std::uint64_t seed,
                         float fadeSeconds, float tailSeconds, std::string* why) {
  std::erase(phrases, nullptr);
  for (const AudioClip* c : phrases)
    if (c->pcm.sampleRate != kRate || c->pcm.frames() == 0) {
      if (why) *why = "phrase '" + c->name() + "' is not at " + std::to_string(kRate) + " Hz";
      return -1;
    }
  if (phrases.empty()) {
    if (why) *why = "no phrases";
    return -1;
  }
  for (int i = 0; i < kLayers; ++i) {
    Layer& l = layers_[static_cast<std::size_t>(i)];
    if (l.live) continue;
    l = Layer{};
    l.live = true;
    l.name = std::move(name);
    l.phrases = std::move(phrases);
    l.rng = seed ? seed : 0x9e3779b97f4a7c15ull;
    l.fade = std::max(fadeSeconds, 0.05f);
    l.step = 1.f / (l.fade * kRate);
    l.tail = static_cast<std::size_t>(std::max(tailSeconds, 0.f) * kRate);
    // Capped at half the shortest phrase, so one tail has ended before the next begins and two
    // cursors are enough: with a 4 s phrase in the set, a 3 s tail becomes 2 s.
    for (const AudioClip* c : l.phrases) l.tail = std::min(l.tail, c->pcm.frames() / 2);
    l.current = {Next(l), 0};
    return i;
  }
  if (why) *why = "all " + std::to_string(kLayers) + " music layers are taken";
  return -1;
}

int MusicMixer::AddGrainLayer(std::string name, std::vector<const AudioClip*> grains, std::uint64_t seed,
                              float fadeSeconds, float minGap, float maxGap, float grid, std::string* why) {
  const int id = AddLayer(std::move(name), std::move(grains), seed, fadeSeconds, 0, why);
  if (id < 0) return id;
  Layer& l = layers_[static_cast<std::size_t>(id)];
  l.grains = true;
  // AddLayer has drawn a first phrase; grains use `ringing` instead, so phrase() gives -1 for this
  // layer.
  l.current = {};
  l.minGap = static_cast<std::size_t>(std::max(minGap, 0.05f) * kRate);
  // Never below minGap, because ScheduleGrain subtracts the two as unsigned values.
  l.maxGap = std::max(l.minGap, static_cast<std::size_t>(maxGap * kRate));
  l.grid = static_cast<std::size_t>(std::max(grid, 0.f) * kRate);
  l.nextGrain = 0;
  ScheduleGrain(l);
  return id;
}

void MusicMixer::ScheduleGrain(Layer& l) {
  std::size_t at = l.clock + l.minGap + static_cast<std::size_t>(Draw(l.rng) % (l.maxGap - l.minGap + 1));
  // Rounds to the nearest grid point, which may shorten the gap: on a grid of 22050 frames, 30000
  // becomes 22050 and 40000 becomes 44100.
  if (l.grid) at = (at + l.grid / 2) / l.grid * l.grid;
  // Rounding can land on or before the clock, so the next start is kept at least one frame ahead.
  l.nextGrain = std::max(at, l.clock + 1);
}

void MusicMixer::RenderGrains(Layer& l, int frames) {
  for (int f = 0; f < frames;) {
    // A run ends where the next grain starts or the first ringing one runs out, so each grain in
    // it sounds for the whole run.
    int run = frames - f;
    if (l.nextGrain > l.clock) run = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(run), l.nextGrain - l.clock));
    for (Layer::Cursor& c : l.ringing) {
      if (c.phrase < 0) continue;
      const std::size_t len = l.phrases[static_cast<std::size_t>(c.phrase)]->pcm.frames();
      run = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(run), len - c.position));
    }
    run = std::max(run, 1);
    float* m = mix_.data() + f * kChannels;
    // The gain ramp moves once per run, whichever grains ring.
    const float before = l.gain;
    float after = before;
    bool any = false;
    for (Layer::Cursor& c : l.ringing) {
      if (c.phrase < 0) continue;
      // Each grain starts from the same gain; otherwise the ramp would advance once per grain and
      // fades would speed up with the number ringing.
      l.gain = before;
      if (!Play(l, c, m, run, true)) c = {};
      after = l.gain;
      any = true;
    }
    // With nothing ringing, Play does not move the gain, so it is stepped here; a released layer
    // can then reach 0 between grains and be freed.
    if (!any) {
      const float step = l.step * static_cast<float>(run);
      after = l.gain < l.target ? std::min(l.target, l.gain + step) : std::max(l.target, l.gain - step);
    }
    l.gain = after;
    l.clock += static_cast<std::size_t>(run);
    f += run;
    if (l.clock >= l.nextGrain) {
      // If all the cursors are ringing, this grain is dropped and the next one is scheduled as
      // usual.
      for (Layer::Cursor& c : l.ringing)
        if (c.phrase < 0) {
          c = {Next(l), 0};
          break;
        }
      ScheduleGrain(l);
    }
  }
}

void MusicMixer::RemoveLayer(int id) {
  if (live(id)) layers_[static_cast<std::size_t>(id)] = Layer{};
}

// Final for the layer: SetTarget ignores it from here on. Unless already silent, it holds its slot
// until Render finds its gain at 0.
void MusicMixer::Release(int id) {
  if (!live(id)) return;
  Layer& l = layers_[static_cast<std::size_t>(id)];
  l.releasing = true;
  l.target = 0;
  l.step = std::max(l.gain, 1e-4f) / (l.fade * kRate);
  if (l.gain == 0) RemoveLayer(id);
}

bool MusicMixer::live(int id) const { return id >= 0 && id < kLayers && layers_[static_cast<std::size_t>(id)].live; }
void MusicMixer::SetTarget(int id, float g) {
  if (!live(id) || layers_[static_cast<std::size_t>(id)].releasing) return;
  Layer& l = layers_[static_cast<std::size_t>(id)];
  g = std::max(g, 0.f);
  // MusicLayer sends its target every frame. Working the step out again from the shrinking
  // distance would slow the fade all the way, and it would overrun its fade time.
  if (g == l.target) return;
  l.target = g;
  // However far it goes, the move takes the layer's fade time: a small
  // change is as gentle as a large one.
  l.step = std::max(std::abs(g - l.gain), 1e-4f) / (l.fade * kRate);
}
float MusicMixer::gain(int id) const { return live(id) ? layers_[static_cast<std::size_t>(id)].gain : 0.f; }
float MusicMixer::target(int id) const { return live(id) ? layers_[static_cast<std::size_t>(id)].target : 0.f; }
const std::string& MusicMixer::name(int id) const { return live(id) ? layers_[static_cast<std::size_t>(id)].name : kNone; }
int MusicMixer::phrase(int id) const { return live(id) ? layers_[static_cast<std::size_t>(id)].current.phrase : -1; }

// With two phrases the order alternates; with four, two are left to choose from. The tries are
// bounded, so a recent phrase can return if all 16 draws hit one.
int MusicMixer::Next(Layer& l) {
  const int n = static_cast<int>(l.phrases.size());
  int pick = 0;
  if (n > 1) {
    // Not the last one heard, nor with four or more the one before: enough
    // choice left that the order does not settle into a round.
    for (int tries = 0; tries < 16; ++tries) {
      pick = static_cast<int>(Draw(l.rng) % static_cast<std::uint64_t>(n));
      const bool recent = pick == l.recent[0] || (n > 3 && pick == l.recent[1]);
      if (!recent) break;
    }
  }
  l.recent[1] = l.recent[0];
  l.recent[0] = pick;
  return pick;
}

bool MusicMixer::Play(Layer& l, Layer::Cursor& c, float* m, int frames, bool ramp) {
  if (c.phrase < 0) return false;
  const PcmData& p = l.phrases[static_cast<std::size_t>(c.phrase)]->pcm;
  const int run = static_cast<int>(std::min<std::size_t>(p.frames() - c.position, static_cast<std::size_t>(frames)));
  if (l.gain == 0 && l.target == 0) {
    // A silent layer still moves through its phrases, so it comes in where
    // it would be, not from a phrase's start.
    c.position += static_cast<std::size_t>(run);
  } else {
    const std::int16_t* s = p.samples.data() + c.position * static_cast<std::size_t>(p.channels);
    float gain = l.gain;
    for (int i = 0; i < run; ++i) {
      // min and max land exactly on the target, which the tests for a gain of 0 rely on.
      if (gain < l.target) gain = std::min(l.target, gain + l.step);
      else if (gain > l.target) gain = std::max(l.target, gain - l.step);
      const float g = gain * (1.f / 32768.f);
      m[0] += s[0] * g;
      m[1] += (p.channels == 2 ? s[1] : s[0]) * g;
      m += kChannels;
      s += p.channels;
    }
    if (ramp) l.gain = gain;
    c.position += static_cast<std::size_t>(run);
  }
  return c.position < p.frames();
}

void MusicMixer::Render(std::int16_t* out, int frames) {
  frames = std::clamp(frames, 0, kMaxFrames);
  std::fill(mix_.begin(), mix_.begin() + frames * kChannels, 0.f);
  for (Layer& l : layers_) {
    if (!l.live) continue;
    if (l.grains) {
      RenderGrains(l, frames);
      if (l.releasing && l.gain == 0) l = Layer{};
      continue;
    }
    for (int f = 0; f < frames;) {
      // Up to the next phrase boundary: where the current phrase's tail
      // starts (the next phrase comes in) or where the previous one's ends.
      const std::size_t len = l.phrases[static_cast<std::size_t>(l.current.phrase)]->pcm.frames();
      std::size_t until = len - l.tail > l.current.position ? len - l.tail - l.current.position : 0;
      if (l.previous.phrase >= 0) {
        const std::size_t prevLen = l.phrases[static_cast<std::size_t>(l.previous.phrase)]->pcm.frames();
        until = std::min(until, prevLen - l.previous.position);
      }
      const int run = std::max(1, static_cast<int>(std::min<std::size_t>(until, static_cast<std::size_t>(frames - f))));
      float* m = mix_.data() + f * kChannels;
      // The previous phrase goes first and leaves l.gain alone, so both phrases of an overlap
      // follow the same ramp; the current one then moves it on.
      if (l.previous.phrase >= 0 && !Play(l, l.previous, m, run, false)) l.previous = {};
      Play(l, l.current, m, run, true);
      f += run;
      // Where its tail starts, the phrase becomes the previous one and a new one comes in: a 10 s
      // phrase with a 1 s tail hands over at frame 396900 of 441000.
      if (l.current.position >= len - l.tail) {
        l.previous = l.tail ? l.current : Layer::Cursor{};
        l.current = {Next(l), 0};
      }
    }
    if (l.releasing && l.gain == 0) l = Layer{};
  }
  for (int i = 0; i < frames * kChannels; ++i) {
    // Layers can add up past full scale: two at 0.7 make 1.4, held to 1 and written as 32767
    // instead of wrapping round.
    const float v = std::clamp(mix_[static_cast<std::size_t>(i)], -1.f, 1.f);
    out[i] = static_cast<std::int16_t>(std::lrint(v * 32767.f));
  }
}

}  // namespace ky
