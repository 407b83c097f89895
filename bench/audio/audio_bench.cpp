// Audio costs: a frame with 40 playing 3D sources on the null backend (the
// per-frame gain and direction update), its heap allocations (expected:
// none), and the time to synthesize the whole generated sound set.
#include <benchmark/benchmark.h>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_module.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "soundgen/sound_list.h"
#include "soundgen/sounds.h"
#include "testutil/alloc_counter.h"

namespace ky {
namespace {

// Times engine frames over a scene of looping sources and, separately, the synthesis of the sound
// list. World installs the audio module before it creates the scene, starts the sources on one
// shared clip and runs 60 warm-up frames, so the frame benchmarks begin in a steady state. Its
// Frame changes the volumes first and then runs the engine, which gives the audio update new
// values to work on.
struct World {
  World() {
    RegisterAudioComponents(registry);
    device = InstallAudio(engine, AudioOptions{true, {}, {}});
    auto c = std::make_unique<AudioClip>();
    // 88,200 zero samples are four seconds of silence at 22,050 per second on one channel; looping
    // keeps the sources playing beyond that.
    c->pcm = PcmData{22050, 1, std::vector<std::int16_t>(22050 * 4)};
    auto* clip = static_cast<AudioClip*>(engine.assets().Put("sound", "loop", std::move(c)));
    auto scene = engine.NewScene("Bench");
    scene->CreateObject("Camera").AddComponent<AudioListener>();
    for (int i = 0; i < 40; ++i) {
      GameObject& o = scene->CreateObject("S" + std::to_string(i));
      // Measured from the origin, source 29 lies about 29.02 away and source 30 about 30.07, so
      // the last ten are beyond the maxDistance of 30.
      o.transform().SetPosition({static_cast<float>(i % 7), 0, static_cast<float>(i)});
      auto* s = o.AddComponent<AudioSource>();
      s->clip = clip;
      s->loop = true;
      s->spatialBlend = 1;
      s->maxDistance = 30;
      s->Play();
      sources.push_back(s);
    }
    engine.SetScene(std::move(scene));
    for (int i = 0; i < 60; ++i) Frame();
  }
  void Frame() {
    // Volume falls by 0.01 until it is 0.1 or less, then returns to 1, so it differs from one
    // frame to the next.
    for (auto* s : sources) s->volume = s->volume > 0.1f ? s->volume - 0.01f : 1.f;  // a fade on every source
    (void)engine.Frame(1.0f / 60);
  }
  CaptureLog log;
  ComponentRegistry registry;
  Engine engine{log, registry};
  // Declared after engine, so it is destroyed before it.
  std::unique_ptr<AudioDevice> device;
  std::vector<AudioSource*> sources;
};

void BM_AudioFrame40Sources(benchmark::State& state) {
  World w;
  for (auto _ : state) w.Frame();
}
BENCHMARK(BM_AudioFrame40Sources)->Unit(benchmark::kMicrosecond);

void BM_AudioAllocationsPerFrame(benchmark::State& state) {
  World w;
  test::AllocScope scope;
  std::uint64_t frames = 0;
  for (auto _ : state) {
    w.Frame();
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(scope.count()) / static_cast<double>(frames);
}
BENCHMARK(BM_AudioAllocationsPerFrame)->Unit(benchmark::kMicrosecond);

void BM_SynthesizeAllSounds(benchmark::State& state) {
  for (auto _ : state)
    for (const auto& desc : soundgen::kSounds) benchmark::DoNotOptimize(soundgen::Synthesize(desc));
  // One iteration covers the whole list, so its time divided by this count is the mean per sound.
  state.counters["clips"] = static_cast<double>(std::size(soundgen::kSounds));
}
BENCHMARK(BM_SynthesizeAllSounds)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace ky

BENCHMARK_MAIN();
