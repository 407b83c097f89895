#include "game/creature/creature.h"

#include <algorithm>
#include <string>

#include <glm/geometric.hpp>

#include "game/core/access_options.h"
#include "game/core/difficulty.h"
#include "game/core/openable.h"
#include "game/core/pause_script.h"
#include "game/core/player.h"
#include "game/creature/patrol_graph.h"
#include "game/progress/achievement_grant.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/device/vibration.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/graphic.h"

namespace ky {

namespace {

// The catch's buzz: long enough to be felt through a phone's case.
constexpr int kCatchBuzzMs = 400;
// The chase tint's steady strength in the safe mode: between the ends of its pulse.
constexpr float kSafeChaseTint = 0.75f;

// The retry counter and the achievements it earns on the 1st, 8th and 15th retry.
constexpr const char* kRetryKey = "Retry";
constexpr const char* kFirstRetry = "諦めぬ者";
constexpr const char* kEighthRetry = "七転び八起き";
constexpr const char* kFifteenthRetry = "死なざる者";
constexpr const char* kChaseGivenUp = "息を潜めて";

PrefsStore* Prefs(const Engine& e) { return e.Service<PrefsStore>(); }

}  // namespace

// ---------------------------------------------------------------- start-up

void Creature::OnCreate() {
  _agent = gameObject().GetComponent<NavAgent>();
  creature = gameObject().FindChild("Creature");
  modelAnimator_ = creature ? creature->GetComponent<Animator>() : nullptr;
  // Keep full speed up to each waypoint instead of slowing down for it.
  if (_agent) _agent->autoBraking = false;

  const PrefsStore* prefs = Prefs(engine());
  const int difficulty = ReadDifficulty(prefs);
  if (speed.size() < 2) speed.resize(2, 0.0f);
  if (difficulty == 0) {
    speed[0] *= 0.8f;
    speed[1] *= 0.8f;
    perspective *= 0.9f;
  } else if (difficulty == 2) {
    speed[0] *= 1.25f;
    speed[1] *= 1.3f;
    maxWaitTime *= 1.2f;
    maxLostTime *= 1.4f;
    perspective *= 1.2f;
  }

  // First leg: from room point 3 toward 10, or from 4 toward 9.
  const int a = engine().random().Range(0, 2) == 0 ? 3 : 4;
  prePoint = a;
  destPoint = a == 3 ? 10 : 9;
  GotoNextPoint();
}

void Creature::OnStart() {
  // Agents come alive only after every creation hook has run, so the first
  // leg is asked for again here; until the first PauseEnd() the agent takes
  // it at the speed the scene gave it.
  GotoNextPoint();
}

// ---------------------------------------------------------------- motions

Animator* Creature::ModelAnimator() const { return modelAnimator_; }

void Creature::PlayFootStep(int clip) {
  if (!footStep) return;
  footStep->clip = clip < static_cast<int>(audioClips.size()) ? audioClips[static_cast<std::size_t>(clip)] : nullptr;
  footStep->Play();
}

void Creature::ChangeMotion(Motion n) {
  if (n == motion) return;
  preMotion = motion;
  motion = n;
  ExitMotion(preMotion);
  EnterMotion();
}

void Creature::ExitMotion(Motion m) {
  switch (m) {
    case Motion::Warp: WarpEnd(); break;
    case Motion::Lost: LostEnd(); break;
    case Motion::Run: RunEnd(); break;
    default: break;
  }
}

void Creature::EnterMotion() {
  // Chosen by the motion current after the exit action, which may have
  // changed it (WarpEnd -> NextPoint -> Lost).
  switch (motion) {
    case Motion::Walk: Walk(); break;
    case Motion::Wait:
      waitTime = 0;
      Wait();
      break;
    case Motion::Run: Run(); break;
    case Motion::Lost:
      lostAnimationTime = 0;
      Lost();
      break;
    case Motion::Warp:
      warpTime = 0;
      Warp();
      break;
    default: break;
  }
}

void Creature::Walk() {
  if (_agent) _agent->speed = speed[0];
  if (Animator* a = ModelAnimator()) a->Play("Walk");
  PlayFootStep(0);
}

void Creature::Wait() {
  if (_agent) _agent->speed = 0;
}

void Creature::Run() {
  if (_agent) _agent->speed = speed[1];
  if (Animator* a = ModelAnimator()) a->SetBool("Run", true);
  PlayFootStep(1);
  if (BGM) BGM->SetActive(false);
  if (chaseBGM) {
    chaseBGM->volume = volume;
    chaseBGM->gameObject().SetActive(true);
  }
  if (_agent) _agent->SetDestination(PlayerPosition());
}

void Creature::Lost() {
  if (_agent) _agent->speed = 0;
  if (Animator* a = ModelAnimator()) a->SetBool("Lost", true);
  PlayFootStep(2);
}

void Creature::Warp() {
  if (Animator* a = ModelAnimator()) a->Play("Walk");
  // The glowing ring and embers pop up and spin; the safe mode leaves the
  // warp to the slow sinking and rising of the creature itself.
  const bool glow = !SafeMode(engine().Service<PrefsStore>());
  for (GameObject* p : particles)
    if (p) p->SetActive(glow);
  PlayFootStep(3);
}

void Creature::RunEnd() {
  if (Animator* a = ModelAnimator()) a->SetBool("Run", false);
}

void Creature::LostEnd() {
  if (Animator* a = ModelAnimator()) a->SetBool("Lost", false);
}

void Creature::WarpEnd() {
  for (GameObject* p : particles)
    if (p) p->SetActive(false);
  // A warp cut short (unseen time running out half-way) leaves the model
  // where the sinking had got to: it comes back up with the warp's end.
  if (creature) {
    Vec3 m = creature->transform().localPosition();
    m.y = 0;
    creature->transform().SetLocalPosition(m);
  }
  // The patrol resumes from the waypoint the creature warped to.
  destPoint = warpPoint;
  NextPoint();
  GotoNextPoint();
}

// ---------------------------------------------------------------- pause hooks

void Creature::PauseButton() {
  pause = true;
  if (_agent) _agent->speed = 0;
  if (footStep) footStep->Stop();
}

void Creature::PauseEnd() {
  // Restart the motion's animation and sound; its timer carries on.
  switch (motion) {
    case Motion::Walk: Walk(); break;
    case Motion::Wait: Wait(); break;
    case Motion::Run: Run(); break;
    case Motion::Lost: Lost(); break;
    case Motion::Warp: Warp(); break;
    default: break;
  }
  pause = false;
}

// ---------------------------------------------------------------- frame step

void Creature::GiveUpChase() {
  lostTime = 0;
  ChangeMotion(Motion::Lost);
  // A room point other than the player's: 0-5 without it (0-4 from room 6).
  const int r = engine().random().Range(0, 5);
  warpPoint = r >= PlayerRoom() ? r + 1 : r;
}

void Creature::OnFrame() {
  if (pause) return;
  if (PauseScript* world = PauseScript::instance.Get(); world && world->pause) {
    PauseButton();
    return;
  }
  const float dt = engine().clock().deltaTime;
  const bool grace = playTime < huntGrace;
  playTime += dt;
  InteractWithObjects();

  switch (motion) {
    case Motion::Wait:
      waitTime += dt;
      if (waitTime > maxWaitTime) {
        waitTime = 0;
        ChangeMotion(preMotion);
      }
      if (preMotion == Motion::Run) {
        // A chase interrupted by a door keeps its clock running.
        lostTime += dt;
        if (lostTime > maxLostTime) GiveUpChase();
      }
      break;
    case Motion::Run: {
      if (_agent) _agent->SetDestination(PlayerPosition() - Vec3(0, 0.75f, 0));
      lostTime += dt;
      if (lostTime > maxLostTime) {
        GiveUpChase();
        GrantAchievement(engine(), kChaseGivenUp);
      }
      if (filter && SafeMode(engine().Service<PrefsStore>())) {
        // The safe mode holds the tint steady once it has risen: no pulse.
        filter->color.a = std::min(filter->color.a + dt * 0.5f, kSafeChaseTint);
      } else if (filter) {
        const float step = dt * 0.5f;
        if (blink) {
          filter->color.a -= step;
          if (filter->color.a < 0.5f) blink = false;
        } else {
          filter->color.a += step;
          if (filter->color.a >= 1) blink = true;
        }
      }
      return;  // a chasing creature neither counts undetected time nor patrols
    }
    case Motion::Lost:
      lostAnimationTime += dt;
      if (lostAnimationTime >= maxLostAnimationTime) {
        lostAnimationTime = 0;
        ChangeMotion(Motion::Warp);
      }
      break;
    case Motion::Warp: WarpStep(dt); break;
    default: break;
  }

  if (motion != Motion::Run && !grace) {
    undetectTime += dt;
    if (undetectTime > maxUndetectTime) {
      // Unseen for too long: lose itself and warp to the player's room.
      undetectTime = 0;
      ChangeMotion(Motion::Lost);
      warpPoint = PlayerRoom();
    }
    if (filter && filter->color.a > 0) filter->color.a -= dt * 0.5f;
    if (motion != Motion::Wait && chaseBGM) {
      // Per frame, not per second: the music dies out over 30 frames. A
      // residue below a millionth is float rounding of the 30 equal steps.
      float v = chaseBGM->volume - volume / 30.0f;
      if (v < 1e-6f) v = 0;
      chaseBGM->volume = v;
      if (v <= 0) {
        if (chaseBGM->gameObject().activeSelf()) chaseBGM->gameObject().SetActive(false);
        if (BGM && !BGM->activeSelf()) BGM->SetActive(true);
      }
    }
  }

  if (_agent && !_agent->pathPending() && _agent->remainingDistance() < 0.5f && motion == Motion::Walk) NextPoint();
  GotoNextPoint();
}

void Creature::WarpStep(float dt) {
  const float t0 = warpTime;
  warpTime += dt;
  const float half = maxWarpTime * 0.5f;
  const float d = half > 0 ? downDepth * dt / half : downDepth;
  // Without its model the creature still warps; only the sinking is lost.
  const auto moveModel = [this](float dy, bool level) {
    if (!creature) return;
    Vec3 p = creature->transform().localPosition();
    p.y = level ? 0 : p.y + dy;
    creature->transform().SetLocalPosition(p);
  };
  if (t0 < half) {
    moveModel(-d, false);
    // Teleport once, when the half-way mark is crossed.
    if (warpTime >= half && _agent && warpPoint >= 0 && warpPoint < static_cast<int>(points.size()))
      _agent->Warp(points[static_cast<std::size_t>(warpPoint)]->transform().position());
  } else {
    moveModel(d, false);
    if (warpTime >= maxWarpTime) {
      moveModel(0, true);
      warpTime = 0;
      ChangeMotion(Motion::Walk);
    }
  }
}

// ---------------------------------------------------------------- patrol

Vec3 Creature::PlayerPosition() const { return player ? player->transform().position() : Vec3(0); }

int Creature::PlayerRoom() const {
  std::array<Vec3, kRoomMarkerCount> markers{};
  for (std::size_t i = 0; i < markers.size() && i < playerPoints.size(); ++i)
    if (playerPoints[i]) markers[i] = playerPoints[i]->transform().position();
  return ::ky::PlayerRoom(PlayerPosition(), markers);
}

void Creature::NextPoint() {
  if (destPoint < 0 || destPoint >= kWaypointCount || destPoint >= static_cast<int>(points.size())) return;
  vec = PlayerPosition() - points[static_cast<std::size_t>(destPoint)]->transform().position();
  const NextPointChoice c = ::ky::NextPoint(destPoint, prePoint, PlayerRoom(), vec, engine().random());
  if (c.lost) {
    // Never walk into room 2 while the player is there: lose itself and
    // warp to another room point instead.
    warpPoint = c.warpPoint;
    ChangeMotion(Motion::Lost);
    return;
  }
  if (c.next < 0) return;
  prePoint = destPoint;
  destPoint = c.next;
}

void Creature::GotoNextPoint() {
  if (points.empty() || !_agent) return;
  if (destPoint < 0 || destPoint >= static_cast<int>(points.size())) return;
  _agent->SetDestination(points[static_cast<std::size_t>(destPoint)]->transform().position());
}

void Creature::LogRoom() { engine().log().Info(std::to_string(PlayerRoom())); }

// ---------------------------------------------------------------- doors

// The level tags what the creature may push open; an openable under any
// other tag stays shut to it.
static bool IsOpenableTag(const GameObject& o) {
  for (std::string_view tag : {"Door", "DoubleDoor", "ShowerCurtain", "SlideDoor"})
    if (o.CompareTag(tag)) return true;
  return false;
}

void Creature::InteractWithObjects() {
  auto* world = scene().GetSystem<PhysicsWorld>();
  if (!world) return;
  RaycastHit hit;
  const Vec3 origin = transform().position() + Vec3(0, 1.5f, 0);
  if (!world->Raycast(origin, transform().forward(), hit, interactRange, 1u)) return;
  GameObject& o = *hit.gameObject;
  if (!IsOpenableTag(o)) return;
  if (auto* d = o.GetComponent<Openable>(); d && !d->IsOpen()) {
    ChangeMotion(Motion::Wait);
    if (footStep) footStep->Stop();
    d->Creature();
  }
}

// ---------------------------------------------------------------- sight and attack

void Creature::OnDetectObject(Collider& other) {
  if (pause || motion == Motion::Warp || !other.gameObject().CompareTag("Player")) return;
  if (playTime < huntGrace) return;
  if (!cam || !face) return;
  const Vec3 eye = face->transform().position();
  const Vec3 d = cam->transform().position() - eye;
  const float dist = glm::length(d);
  const Vec3 dir = dist > 1e-5f ? d / dist : Vec3(0);
  const float angle = AngleBetween(dir, transform().forward());
  // Close by, the player is sensed in any direction; farther, only inside
  // the view cone, unless the creature is already on their heels.
  if (!(dist <= 6 || angle <= perspective || motion == Motion::Run)) return;
  auto* world = scene().GetSystem<PhysicsWorld>();
  if (world && world->RaycastNonAlloc(eye, dir, m_Results.data(), static_cast<int>(m_Results.size()), dist, 1u) > 0)
    return;  // something on layer 0 stands between them
  if (dist <= attackDistance) {
    Attack();
    GameOver();
    return;
  }
  lostAnimationTime = 0;
  lostTime = 0;
  undetectTime = 0;
  if (motion != Motion::Run) ChangeMotion(Motion::Run);
}

void Creature::Attack() {
  if (Animator* a = ModelAnimator()) a->SetTrigger("Attack");
  if (chaseBGM) chaseBGM->gameObject().SetActive(false);
  if (BGM) BGM->SetActive(false);
  if (gameOverBGM && audioClips.size() > 4 && audioClips[4]) gameOverBGM->PlayOneShot(*audioClips[4]);
}

void Creature::GameOver() {
  if (PauseScript* world = PauseScript::instance.Get()) world->PauseButton();
  // The catch is felt as well as seen, where the device can vibrate.
  if (Vibration* v = engine().Service<Vibration>(); v && v->CanVibrate()) v->Vibrate(kCatchBuzzMs);
  if (gameOverCanvas) gameOverCanvas->SetActive(true);
  if (breath) breath->SetActive(false);
  CameraAngle();
  if (cam)
    if (auto* a = cam->GetComponent<Animator>()) {
      a->SetEnabled(true);
      a->Play("GameOver");
    }
  retrying_ = false;
}

void Creature::CameraAngle() {
  if (player && target && cam)
    player->transform().SetRotation(LookRotation(target->transform().position() - cam->transform().position(), kUp));
  if (_agent) _agent->SetEnabled(false);
  if (cam) {
    const Vec3 c = cam->transform().position();
    const Vec3 me = transform().position();
    transform().SetRotation(LookRotation(Vec3(c.x - me.x, 0, c.z - me.z), kUp));
  }
}

void Creature::AngleReset() {
  if (!player) return;
  const Vec3 e = player->transform().eulerAngles();
  player->transform().SetEulerAngles(Vec3(0, e.y, 0));
}

// ---------------------------------------------------------------- retry

void Creature::Retry() {
  // The retry control stays on screen until BlackOut hides it: a second tap
  // in that second must not count a second retry or schedule a second
  // black-out (which would also skip a retry achievement's announcement).
  if (retrying_) return;
  retrying_ = true;
  if (panel) panel->SetActive(true);
  CallLater("BlackOut", 1.0f);
  ExitMotion(motion);
  motion = Motion::Walk;  // Walk() runs at the PauseEnd() that resumes play
  if (filter) filter->color = Color{1, 1, 1, 0};
  PrefsStore* prefs = Prefs(engine());
  if (!prefs) return;
  const int n = prefs->GetInt(kRetryKey, 0);
  prefs->SetInt(kRetryKey, n + 1);
  if (n == 0) prefs->SetInt(kFirstRetry, 1);
  if (n == 7) prefs->SetInt(kEighthRetry, 1);
  if (n + 1 == 15) prefs->SetInt(kFifteenthRetry, 1);
}

void Creature::BlackOut() {
  AngleReset();
  CreatureReset();
  if (gameOverCanvas) {
    gameOverCanvas->SetActive(false);
    if (GameObject* p = gameOverCanvas->FindChild("Panel")) p->SetActive(false);
  }
  if (panel)
    if (auto* a = panel->GetComponent<Animator>()) a->Play("FadeOut");
  if (cam)
    if (auto* a = cam->GetComponent<Animator>()) a->Play("Cam_GameStart");
  CallLater("BlackOut2", 1.0f);
  retrying_ = false;
}

void Creature::BlackOut2() {
  if (panel) panel->SetActive(false);
  const PrefsStore* prefs = Prefs(engine());
  const int n = prefs ? prefs->GetInt(kRetryKey, 0) : 0;
  if (n == 1) AnnounceAchievement(kFirstRetry);
  if (n == 8) AnnounceAchievement(kEighthRetry);
  if (n == 15) AnnounceAchievement(kFifteenthRetry);
}

void Creature::PlaceAt(int waypoint) {
  destPoint = waypoint;
  if (waypoint >= 0 && waypoint < static_cast<int>(points.size()))
    transform().SetPosition(points[static_cast<std::size_t>(waypoint)]->transform().position());
}

void Creature::CreatureReset() {
  const int room = PlayerRoom();
  // The agent is still off from the game over: a plain move.
  PlaceAt(room == 2 || room == 4 || room == 6 ? 13 : 2);
  if (_agent) _agent->SetEnabled(true);
  if (BGM) BGM->SetActive(true);
  if (breath) breath->SetActive(true);
  NextPoint();
  GotoNextPoint();
}

// ---------------------------------------------------------------- stone stun

void Creature::Goishi() {
  pause = true;
  if (_agent) _agent->speed = 0;
}

void Creature::Goishi2() {
  if (creature) {
    Vec3 p = creature->transform().localPosition();
    p.y = 0;  // in case the stone caught it sinking into a warp
    creature->transform().SetLocalPosition(p);
  }
  if (_agent) _agent->SetEnabled(false);
  // Sent out of the player's room 0-6, to the point across from it.
  constexpr std::array<int, 7> kSentTo = {2, 2, 13, 2, 13, 2, 1};
  const int room = PlayerRoom();
  PlaceAt(room >= 0 && room < 7 ? kSentTo[static_cast<std::size_t>(room)] : 2);
  if (_agent) _agent->SetEnabled(true);
  NextPoint();
  GotoNextPoint();
  pause = false;
  ChangeMotion(Motion::Walk);
}

}  // namespace ky
