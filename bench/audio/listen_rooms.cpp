// Renders what the rooms and the walls do to a sound, to listen to and to
// look at: one WAV per kind of room, a door slammed once with all of it sent
// to the room's reverb, and one with the creature's steps in the open,
// behind one wall and behind two, two seconds each. Through OpenAL Soft's
// loopback device, so no sound card is needed.
//   kurayami_listen_rooms OUT_DIR
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/openal_backend.h"
#include "platform/audio/wav.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"

namespace {

std::unique_ptr<ky::AudioClip> Load(const std::string& name) {
  auto c = std::make_unique<ky::AudioClip>();
  auto pcm = ky::ReadSoundFile(KURAYAMI_GENERATED_SOUND_DIR "/" + name + ".ogg");
  if (!pcm) {
    std::fprintf(stderr, "%s\n", pcm.error().c_str());
    std::exit(1);
  }
  c->pcm = std::move(pcm.value());
  return c;
}

std::unique_ptr<ky::AudioDevice> Open(ky::Log& log, const ky::Clock& clock, const std::string& path) {
  std::string why;
  auto backend = ky::OpenOpenAlRecorder(ky::AudioDevice::kSlots, path, {}, &why);
  if (!backend) {
    std::fprintf(stderr, "%s\n", why.c_str());
    std::exit(1);
  }
  return std::make_unique<ky::AudioDevice>(log, clock, std::move(backend));
}

void Run(ky::AudioDevice& dev, ky::Clock& clock, float seconds) {
  for (float t = 0; t < seconds; t += 1.f / 60) {
    clock.time += 1.0 / 60;
    dev.Step(1.f / 60);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: kurayami_listen_rooms OUT_DIR\n");
    return 2;
  }
  const std::string out = argv[1];
  ky::StderrLog log;
  const auto door = Load("door_open"), steps = Load("creature_walk_loop");
  for (std::string_view kind : ky::kReverbNames) {
    ky::Clock clock;
    auto dev = Open(log, clock, out + "/room-" + std::string(kind) + ".wav");
    dev->SetReverb(kind);
    Run(*dev, clock, 1);  // the glide from dry is over
    ky::VoiceParams p{0.7f, 1, false, {0.5f, 0, 0.87f}};
    p.reverb = 1;
    dev->Play(*door, p, "Door", true);
    Run(*dev, clock, 4);
  }
  {
    ky::Clock clock;
    auto dev = Open(log, clock, out + "/walls-0-1-2.wav");
    dev->SetReverb("bare");
    Run(*dev, clock, 1);
    for (int walls = 0; walls < 3; ++walls) {
      ky::VoiceParams p{0.6f, 1, true, {-0.7f, 0, 0.7f}};
      for (int w = 0; w < walls; ++w) {
        p.gain *= ky::AudioSystem::kWallGain;
        p.gainHF *= ky::AudioSystem::kWallHF;
      }
      p.reverb = 1;
      ky::VoiceHandle v = dev->Play(*steps, p, "Creature", false);
      Run(*dev, clock, 2);
      dev->Stop(v);
      Run(*dev, clock, 0.5f);
    }
  }
  return 0;
}
