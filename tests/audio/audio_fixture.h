// A headless engine with the audio module on the null backend, and clips
// made in code with known lengths.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_module.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/engine.h"

namespace ky::test {

class AudioTest : public ::testing::Test {
 protected:
  AudioTest() {
    RegisterAudioComponents(reg);
    engine = std::make_unique<Engine>(log, reg);
    device = InstallAudio(*engine, AudioOptions{true, DefaultSoundDir(), {}});
    scene = &engine->SetScene(engine->NewScene("Test"));
    null = device->nullBackend();
  }

  // A silent mono clip of `seconds`, registered as a "sound" asset.
  AudioClip& Clip(const std::string& name, float seconds) {
    auto c = std::make_unique<AudioClip>();
    c->pcm.sampleRate = 22050;
    c->pcm.channels = 1;
    c->pcm.samples.assign(static_cast<std::size_t>(seconds * 22050), 0);
    return *static_cast<AudioClip*>(engine->assets().Put(AudioClip::kKind, name, std::move(c)));
  }

  // An object with a source (not playing on activation unless asked).
  AudioSource& Source(const std::string& name, AudioClip* clip, bool playOnAwake, GameObject* parent = nullptr) {
    GameObject& o = scene->CreateObject(name, parent);
    o.SetActive(false);
    auto* s = o.AddComponent<AudioSource>();
    s->clip = clip;
    s->playOnAwake = playOnAwake;
    o.SetActive(true);
    return *s;
  }

  void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(engine->Frame(dt).ok());
  }

  // Log entries of one kind for a clip.
  int Count(AudioLogEntry::Kind kind, const std::string& clip) const {
    int n = 0;
    for (auto& e : null->log())
      if (e.kind == kind && e.clip == clip) ++n;
    return n;
  }

  CaptureLog log;
  ComponentRegistry reg;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<AudioDevice> device;
  Scene* scene = nullptr;
  NullAudioBackend* null = nullptr;
};

}  // namespace ky::test
