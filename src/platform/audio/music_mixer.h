// Music that does not loop audibly. A piece is a few layers (a bed, sparse
// events, a tension that builds, a chase); each layer is a set of phrases
// the sound generator renders so that any may follow any, and the mixer
// strings them together at run time in a seeded random order that never
// repeats a recent phrase. Layers of different phrase lengths drift against
// each other, so the mix as a whole does not come round again.
//
// The mixer renders 16-bit stereo PCM on demand; the audio device streams
// it to the backend (OpenAL buffer queues; the null backend consumes it at
// the frame clock). A layer's gain moves to a new target over the layer's
// fade time, however far, so every change is a crossfade.
// Rendering allocates nothing.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ky {

class AudioClip;

class MusicMixer {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kChannels = 2;
  static constexpr int kLayers = 8;
  static constexpr int kMaxFrames = 4096;  // per Render call

  MusicMixer();

  // Adds a layer of phrases (clips at kRate, mono or stereo); its id, or -1
  // when all layers are taken or a phrase is of another rate. Starts silent.
  // Each phrase ends in a tail of `tailSeconds` that rings on under the
  // next phrase, which starts where the tail does.
  int AddLayer(std::string name, std::vector<const AudioClip*> phrases, std::uint64_t seed, float fadeSeconds,
               float tailSeconds = 0, std::string* why = nullptr);
  // Adds a layer of grains: short phrases (a bell note, a groan, a stab)
  // started one at a time at random, `minGap` to `maxGap` seconds apart, on
  // a grid of `grid` seconds counted from the layer's start (0: anywhere),
  // ringing on over one another. Nothing of it repeats: where and which
  // grain is drawn afresh each time.
  int AddGrainLayer(std::string name, std::vector<const AudioClip*> grains, std::uint64_t seed, float fadeSeconds,
                    float minGap, float maxGap, float grid, std::string* why = nullptr);
  void RemoveLayer(int id);
  // Fades the layer out and frees it once silent.
  void Release(int id);
  // Where the layer's gain is heading (0 silent, 1 as rendered).
  void SetTarget(int id, float gain);
  float gain(int id) const;
  float target(int id) const;
  const std::string& name(int id) const;
  bool live(int id) const;
  // The phrase the layer plays now (an index into its phrases), -1 if none.
  int phrase(int id) const;

  // Mixes the next `frames` frames (at most kMaxFrames) into `out`, interleaved stereo.
  void Render(std::int16_t* out, int frames);

 private:
  struct Layer {
    bool live = false;
    bool releasing = false;
    std::string name;
    std::vector<const AudioClip*> phrases;
    std::uint64_t rng = 0;
    float gain = 0, target = 0, step = 0, fade = 1;
    std::size_t tail = 0;
    // The phrase playing and the one before it, still ringing out its tail.
    struct Cursor {
      int phrase = -1;
      std::size_t position = 0;
    };
    Cursor current, previous;
    std::array<int, 2> recent{-1, -1};
    // Grain layers: the grains ringing now, and when (in frames since the
    // layer started) the next one comes.
    bool grains = false;
    std::array<Cursor, 4> ringing{};
    std::size_t clock = 0, nextGrain = 0, minGap = 0, maxGap = 0, grid = 0;
  };
  void RenderGrains(Layer& l, int frames);
  void ScheduleGrain(Layer& l);
  int Next(Layer& l);
  // Mixes `frames` of a cursor's phrase at the layer's gain ramp (advanced
  // only when `ramp`); false once the phrase has ended.
  bool Play(Layer& l, Layer::Cursor& c, float* m, int frames, bool ramp);
  std::array<Layer, kLayers> layers_;
  std::vector<float> mix_;
};

}  // namespace ky
