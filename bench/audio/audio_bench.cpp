// Audio costs: a frame with 40 playing 3D sources on the null backend (the
// per-frame gain and direction update), the same behind walls (their rays,
// a few a second each), the same with the music's six
// layers mixed and streamed as a chase heard near the end of a calm would
// have them (every layer sounding), their heap allocations (expected:
// none), the same frame through OpenAL Soft (its own mixing thread counted,
// on its null output, by the process's CPU time), and the time to
// synthesize the whole generated sound set.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_module.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/wav.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_module.h"
#include "soundgen/sound_list.h"
#include "soundgen/sounds.h"
#include "testutil/alloc_counter.h"

namespace ky {
namespace {

struct World {
  explicit World(bool music = false, bool openal = false, bool walls = false) {
    if (openal) setenv("ALSOFT_DRIVERS", "null", 1);
    RegisterAudioComponents(registry);
    if (walls) {
      RegisterPhysicsComponents(registry);
      InstallPhysics(engine);
    }
    device = InstallAudio(engine, AudioOptions{!openal, DefaultSoundDir(), {}});
    // Every 3D voice sends to the room's reverb: the long one of the hall.
    device->SetReverb("bare");
    if (music) AddMusic();
    auto c = std::make_unique<AudioClip>();
    c->pcm = PcmData{22050, 1, std::vector<std::int16_t>(22050 * 4)};
    auto* clip = static_cast<AudioClip*>(engine.assets().Put("sound", "loop", std::move(c)));
    auto scene = engine.NewScene("Bench");
    scene->CreateObject("Camera").AddComponent<AudioListener>();
    // Walls across the way every 4 m: most sources are behind one or more.
    for (int i = 0; walls && i < 10; ++i) {
      GameObject& w = scene->CreateObject("Wall" + std::to_string(i));
      w.transform().SetPosition({0, 0, 2.f + 4.f * static_cast<float>(i)});
      w.AddComponent<BoxCollider>()->size = {40, 4, 0.2f};
    }
    for (int i = 0; i < 40; ++i) {
      GameObject& o = scene->CreateObject("S" + std::to_string(i));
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
  // The shipped pieces' layers, all at once and all sounding.
  void AddMusic() {
    struct Piece {
      const char* prefix;
      int count;
      bool grains;
    };
    const Piece pieces[] = {{"music_ambient_bed_", 4, false}, {"music_far_", 8, true}, {"music_near_", 3, false},
                            {"music_chase_", 4, false},       {"music_chase_hit_", 4, true}, {"music_calm_", 2, false}};
    std::uint64_t seed = 1;
    for (const Piece& p : pieces) {
      std::vector<const AudioClip*> clips;
      for (int i = 1; i <= p.count; ++i) {
        auto c = std::make_unique<AudioClip>();
        auto pcm = ReadSoundFile(DefaultSoundDir() + "/" + p.prefix + std::to_string(i) + ".ogg");
        if (!pcm) std::abort();
        c->pcm = std::move(pcm.value());
        clips.push_back(static_cast<AudioClip*>(
            engine.assets().Put("sound", std::string(p.prefix) + std::to_string(i), std::move(c))));
      }
      MusicMixer& m = device->music();
      const int id = p.grains ? m.AddGrainLayer(p.prefix, clips, seed++, 1, 1, 3, 0.5f) : m.AddLayer(p.prefix, clips, seed++, 1, 1);
      m.SetTarget(id, 0.3f);
    }
  }
  void Frame() {
    for (auto* s : sources) s->volume = s->volume > 0.1f ? s->volume - 0.01f : 1.f;  // a fade on every source
    (void)engine.Frame(1.0f / 60);
  }
  CaptureLog log;
  ComponentRegistry registry;
  Engine engine{log, registry};
  std::unique_ptr<AudioDevice> device;
  std::vector<AudioSource*> sources;
};

void BM_AudioFrame40Sources(benchmark::State& state) {
  World w;
  for (auto _ : state) w.Frame();
}
BENCHMARK(BM_AudioFrame40Sources)->Unit(benchmark::kMicrosecond);

void BM_AudioFrame40SourcesBehindWalls(benchmark::State& state) {
  World w(false, false, true);
  auto* audio = w.engine.scene()->GetSystem<AudioSystem>();
  const auto rays = audio->rays();
  std::uint64_t frames = 0;
  for (auto _ : state) {
    w.Frame();
    ++frames;
  }
  state.counters["rays_per_frame"] = static_cast<double>(audio->rays() - rays) / static_cast<double>(frames);
}
BENCHMARK(BM_AudioFrame40SourcesBehindWalls)->Unit(benchmark::kMicrosecond);

void BM_AudioFrame40SourcesAndMusic(benchmark::State& state) {
  World w(true);
  for (auto _ : state) w.Frame();
}
BENCHMARK(BM_AudioFrame40SourcesAndMusic)->Unit(benchmark::kMicrosecond);

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// In real time, a frame every 16.7 ms: what the whole process spends on
// audio per frame, OpenAL Soft's mixer thread included.
void BM_OpenAlFrameWithMusic(benchmark::State& state) {
  World w(true, true);
  const double cpu0 = ProcessCpuSeconds();
  std::uint64_t frames = 0;
  for (auto _ : state) {
    const auto next = std::chrono::steady_clock::now() + std::chrono::microseconds(16667);
    w.Frame();
    std::this_thread::sleep_until(next);
    ++frames;
  }
  state.counters["process_cpu_ms_per_frame"] = (ProcessCpuSeconds() - cpu0) * 1e3 / static_cast<double>(frames);
}
BENCHMARK(BM_OpenAlFrameWithMusic)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(600);

void BM_AudioAllocationsPerFrame(benchmark::State& state) {
  World w(true);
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
