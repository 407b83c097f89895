#include "game/creature/facility_sound.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "game/core/pause_script.h"
#include "game/core/player.h"
#include "game/creature/creature.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_world.h"

namespace ky {

namespace {

bool WorldPaused() {
  const PauseScript* world = PauseScript::instance.Get();
  return world && world->pause;
}

}  // namespace

// ---- FacilitySound ----

void FacilitySound::OnStart() {
  for (const std::string& r : reverbs)
    if (!FindReverb(r))
      engine().log().Error("FacilitySound on '" + gameObject().path() + "': no reverb '" + r +
                           "' (\"tiled\", \"bare\", \"carpet\", \"cluttered\" or \"dry\")");
  // The first distant noise waits a full interval: the opening is heard in peace.
  untilDistant = engine().random().Range(minInterval, std::max(minInterval, maxInterval));
}

void FacilitySound::OnFrame() {
  const float dt = engine().clock().deltaTime;
  room = creature ? creature->PlayerRoom() : 0;
  // Set every frame: the same kind again costs nothing, and a scene that
  // came and went (the title is dry) leaves nothing behind.
  if (room >= 0 && room < static_cast<int>(reverbs.size()))
    if (AudioDevice* dev = engine().Service<AudioDevice>()) dev->SetReverb(reverbs[static_cast<std::size_t>(room)]);
  StepBeds(dt);
  if (!WorldPaused()) StepDistant(dt);
}

void FacilitySound::StepBeds(float dt) {
  if (room < 0 || room >= static_cast<int>(beds.size())) return;
  const AudioSource* here = beds[static_cast<std::size_t>(room)];
  const float hereLevel = room < static_cast<int>(bedLevels.size()) ? bedLevels[static_cast<std::size_t>(room)] : 0;
  for (std::size_t i = 0; i < beds.size(); ++i) {
    AudioSource* bed = beds[i];
    // A source shared by several rooms moves once a frame.
    if (!bed || std::find(beds.begin(), beds.begin() + static_cast<long>(i), bed) != beds.begin() + static_cast<long>(i))
      continue;
    const float target = bed == here ? hereLevel : 0.f;
    // Each bed crosses from silence to its loudest level in fadeTime, so a
    // loud bed and a quiet one take the same time to come and go.
    float full = 0;
    for (std::size_t r = 0; r < beds.size() && r < bedLevels.size(); ++r)
      if (beds[r] == bed) full = std::max(full, bedLevels[r]);
    const float step = fadeTime > 0 ? full * dt / fadeTime : 1.f;
    if (bed->volume < target)
      bed->volume = std::min(target, bed->volume + step);
    else
      bed->volume = std::max(target, bed->volume - step);
  }
}

void FacilitySound::StepDistant(float dt) {
  untilDistant -= dt;
  if (untilDistant > 0) return;
  untilDistant = engine().random().Range(minInterval, std::max(minInterval, maxInterval));
  if (distantClips.empty()) return;
  // Only rooms the player is not in: a noise next to them would be a clue
  // with nothing behind it.
  const std::size_t n = std::min(distantSources.size(), distantRooms.size());
  Vec3 ear{0};
  Quat facing{1, 0, 0, 0};
  auto* audio = scene().GetSystem<AudioSystem>();
  if (audio) audio->ListenerPose(ear, facing);
  // A place in the band of distances with at most one wall in the way
  // (heard through a wall or down a corridor, as a noise in the building
  // is), or where there is none, the place it would be heard best from;
  // never the last one twice running while there is another, so that the
  // noises wander.
  auto walls = [&](std::size_t i) {
    return audio ? audio->WallsBetween(ear, distantSources[i]->transform().position(), distantSources[i]->gameObject())
                 : 0;
  };
  auto other = [&](std::size_t i) {
    return distantSources[i] && distantRooms[i] != room && static_cast<int>(i) != lastDistant;
  };
  auto fits = [&](std::size_t i) {
    if (!other(i)) return false;
    const float d = glm::length(distantSources[i]->transform().position() - ear);
    return d >= distantNear && d <= distantFar && walls(i) <= 1;
  };
  int candidates = 0;
  for (std::size_t i = 0; i < n; ++i)
    if (fits(i)) ++candidates;
  std::size_t chosen = n;
  if (candidates > 0) {
    int pick = engine().random().Range(0, candidates);
    for (std::size_t i = 0; i < n && chosen == n; ++i)
      if (fits(i) && pick-- == 0) chosen = i;
  } else {
    float best = -1;
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) any = any || other(i);
    for (std::size_t i = 0; i < n; ++i) {
      if (any ? !other(i) : (!distantSources[i] || distantRooms[i] == room)) continue;
      const AudioSource& src = *distantSources[i];
      const float d = glm::length(src.transform().position() - ear);
      const float heard = DistanceAttenuation(d, src.minDistance, src.maxDistance) *
                          std::pow(AudioSystem::kWallGain, static_cast<float>(walls(i)));
      if (heard > best) {
        best = heard;
        chosen = i;
      }
    }
  }
  if (chosen == n) return;
  const auto c = static_cast<std::size_t>(engine().random().Range(0, static_cast<int>(distantClips.size())));
  if (distantClips[c]) distantSources[chosen]->PlayOneShot(*distantClips[c]);
  lastDistant = static_cast<int>(chosen);
}

// ---- FloorSteps ----

void FloorSteps::OnFrame() {
  if (!creature || !player) return;
  const int now = creature->PlayerRoom();
  if (now == room || now < 0 || now >= static_cast<int>(walkClips.size()) || now >= static_cast<int>(runClips.size()))
    return;
  room = now;
  if (player->audioClips.size() < 2) return;
  AudioClip* walk = walkClips[static_cast<std::size_t>(now)];
  AudioClip* run = runClips[static_cast<std::size_t>(now)];
  if (!walk || !run) return;
  AudioSource* feet = player->audioSource;
  AudioClip* was = feet ? feet->clip : nullptr;
  const bool wasRun = was && was == player->audioClips[1];
  const bool wasWalk = was && was == player->audioClips[0];
  player->audioClips[0] = walk;
  player->audioClips[1] = run;
  if (!feet || !(wasRun || wasWalk)) return;
  feet->clip = wasRun ? run : walk;
  if (feet->isPlaying() && feet->clip != was) feet->Play();
}

// ---- Heartbeat ----

float Heartbeat::Rate(float distance) const {
  if (distance > farDistance) return 0;
  const float span = std::max(farDistance - nearDistance, 1e-3f);
  const float closeness = std::clamp((farDistance - distance) / span, 0.f, 1.f);
  return slowRate + (fastRate - slowRate) * closeness;
}

bool Heartbeat::SeesCreature() const {
  if (!cam || !creature || !creature->face) return false;
  const Vec3 eye = cam->transform().position();
  const Vec3 d = creature->face->transform().position() - eye;
  const float dist = glm::length(d);
  if (dist <= 1e-5f) return true;
  if (AngleBetween(d, cam->transform().forward()) > viewAngle) return false;
  // Walls, doors and furniture are on layer 0; the creature's own body is not.
  auto* world = scene().GetSystem<PhysicsWorld>();
  RaycastHit hit;
  return !(world && world->Raycast(eye, d / dist, hit, dist, 1u));
}

void Heartbeat::OnFrame() {
  rate = 0;
  if (!creature || !cam || WorldPaused()) {
    phase = 0;
    return;
  }
  const float dist = glm::length(creature->transform().position() - cam->transform().position());
  rate = Rate(dist);
  if (rate <= 0 || SeesCreature()) {
    rate = 0;
    phase = 0;
    return;
  }
  // The first beat comes at once: the player should feel the moment the
  // creature comes near, not a second later.
  const bool first = phase == 0;
  phase += engine().clock().deltaTime * rate / 60;
  if (!first && phase < 1) return;
  phase = first ? 1e-4f : phase - std::floor(phase);
  ++beats;
  if (audioSource && clip) {
    const float span = std::max(fastRate - slowRate, 1e-3f);
    const float k = std::clamp((rate - slowRate) / span, 0.f, 1.f);
    audioSource->PlayOneShot(*clip, quietVolume + (loudVolume - quietVolume) * k);
  }
}

void MusicDirector::OnFrame() {
  if (!creature) return;
  const float dt = engine().clock().deltaTime;
  // A catch pauses the world mid-chase: no calm after that one.
  const bool chasing = creature->motion == CreatureMotion::Run && !WorldPaused();
  // A chase that ends with the creature searching (not with a catch, which
  // pauses the world) was lost: the calm follows it.
  if (mood == Mood::Chase && !chasing && !WorldPaused()) calmLeft = calmTime;
  calmLeft = chasing ? 0 : std::max(0.f, calmLeft - dt);
  float nearLevel = 0;
  if (heartbeat && heartbeat->rate > 0 && !chasing && !WorldPaused()) {
    // From a faint edge at the heartbeat's slowest to full at its fastest.
    const float k = std::clamp((heartbeat->rate - heartbeat->slowRate) /
                                   std::max(heartbeat->fastRate - heartbeat->slowRate, 1.f),
                               0.f, 1.f);
    nearLevel = 0.35f + 0.65f * k;
  }
  mood = chasing ? Mood::Chase : nearLevel > 0 ? Mood::Near : calmLeft > 0 ? Mood::Calm : Mood::Far;
  if (near) near->volume = nearVolume * nearLevel;
  if (calm) calm->volume = mood == Mood::Calm ? calmVolume : 0.f;
}

}  // namespace ky
