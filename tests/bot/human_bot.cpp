#include "bot/human_bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/geometric.hpp>

#include "app_modules.h"
#include "bot/world_view.h"
#include "game/core/pause_script.h"
#include "game/core/player.h"
#include "game/creature/creature.h"
#include "game/creature/facility_sound.h"
#include "game/gadgets/flashlight_script.h"
#include "game/interaction/interact_manager.h"
#include "game/items/item.h"
#include "game/items/item_manager.h"
#include "game/title/button_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/light.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_text.h"
#include "platform/view/camera.h"

namespace ky::test {
namespace {

constexpr int kClickFinger = 5;
constexpr const char* kEnd = "EndCanvas/";
const Vec3 kExitStand{0, 0, -4.7f};

// What a person makes out in the dark: the light that reaches a thing
// (the flashlight's falloff, its cone, the fog) and how big it is on screen.
constexpr float kSeeLight = 0.12f;      // reflected light enough to make a thing out
constexpr float kSeePixels = 12;        // on a 1080-line screen, a thing smaller goes unnoticed
constexpr float kDarkSight = 1.3f;      // with no light at all, only what is at arm's length
constexpr float kHearWalk = 11, kHearRun = 17;  // footsteps heard along the way, metres
constexpr float kHandReach = 1.9f;

float Falloff(float d, float range) {
  const float r2 = d * d / (range * range);
  const float fade = std::clamp(1 - r2, 0.0f, 1.0f);
  return fade * fade / (1 + 4 * r2);
}

float Yaw(Vec3 v) { return glm::degrees(std::atan2(v.x, v.z)); }
float Wrap(float a) {
  while (a > 180) a -= 360;
  while (a < -180) a += 360;
  return a;
}

std::string KindOf(GameObject& o) {
  if (o.CompareTag("Goishi")) return "stone";
  if (auto* i = o.GetComponent<Item>()) return i->type;
  return o.tag();
}

}  // namespace

HumanBot::HumanBot(Engine& engine, int difficulty, std::uint64_t seed)
    : engine_(engine), keys_(*engine.Service<VirtualInput>()), rng_(seed), difficulty_(difficulty) {
  std::uniform_real_distribution<float> u(0, 1);
  reaction_ = 0.25f + 0.15f * u(rng_);
  aimSigma_ = 2 + 2 * u(rng_);
  readRate_ = 10 + 8 * u(rng_);  // characters a second
  skipAfter_ = 1 + 2 * u(rng_);
}

GameObject* HumanBot::Find(const std::string& path) const { return engine_.scene()->Find(path); }
bool HumanBot::Shown(const std::string& path) const {
  GameObject* o = Find(path);
  return o && o->activeInHierarchy();
}
bool HumanBot::Paused() const { return PauseScript::instance.Get() && PauseScript::instance->pause; }
EventSystem& HumanBot::events() const { return EventSystem::Of(*engine_.scene()); }
NavWorld& HumanBot::nav() const { return *engine_.scene()->GetSystem<NavWorld>(); }
Vec3 HumanBot::Eye() const { return Find("Player/Camera")->transform().position(); }
Vec3 HumanBot::Pos() const { return player_->transform().position(); }
int HumanBot::Bars() const {
  GameObject* g = Find("Gadgets/Flashlight");
  auto* f = g ? g->GetComponent<FlashlightScript>() : nullptr;
  return f ? f->battery : 5;
}

std::string HumanBot::Doing() const {
  char where[160];
  const Vec3 p = player_ ? Pos() : Vec3(0);
  std::snprintf(where, sizeof where, " at (%.1f, %.1f), rings %d, %zu things remembered, %zu waypoints walked", p.x, p.z,
                ItemManager::instance ? ItemManager::instance->ukiwa : -1, known_.size(), visited_.size());
  // For the report's reader, not for the bot: where the rings it never
  // found lay.
  std::string left;
  if (GameObject* g = Find("Pickups/Blue"))
    for (std::size_t i = 0; i < g->childCount(); ++i)
      if (g->child(i)->activeSelf() && KindOf(*g->child(i)) == "ukiwa") {
        const Vec3 r = g->child(i)->transform().position();
        char one[64];
        std::snprintf(one, sizeof one, " (%.1f, %.2f, %.1f)", r.x, r.y, r.z);
        left += one;
      }
  return doing_ + where + (left.empty() ? "" : "; rings left at" + left);
}

void HumanBot::Say(const std::string& what) {
  doing_ = what;
  if (trace && doing_ != traced_) {
    traced_ = doing_;
    const Vec3 p = player_ ? Pos() : Vec3(0);
    std::fprintf(stderr, "%7.1f s  %-40s (%.1f, %.1f) bars %d\n", now_, doing_.c_str(), p.x, p.z, player_ ? Bars() : 0);
  }
}

// ---------------------------------------------------------------- seeing

// On screen, nothing solid in between, and lit enough or near enough to
// make out for a thing `size` across.
bool HumanBot::InView(Vec3 at, float size, GameObject* self) const {
  GameObject* camObj = Find("Player/Camera");
  const Camera* cam = camObj->GetComponent<Camera>();
  const Vec3 eye = camObj->transform().position();
  const Vec3 to = at - eye;
  const float d = glm::length(to);
  if (d < 1e-3f) return true;
  const Vec3 dir = to / d;
  const Vec3 p = cam->WorldToScreenPoint(at);
  const float w = static_cast<float>(engine_.screen.width), h = static_cast<float>(engine_.screen.height);
  if (p.z <= 0 || p.x < 0 || p.x > w || p.y < 0 || p.y > h) return false;
  RaycastHit hit;
  if (engine_.scene()->GetSystem<PhysicsWorld>()->Raycast(eye, dir, hit, d) && hit.distance < d - 0.3f &&
      (!self || (hit.gameObject != self && hit.gameObject->parent() != self)))
    return false;
  if (d <= kDarkSight) return true;
  const float pixels = size / d * (1080 / (2 * std::tan(glm::radians(cam->fieldOfView) / 2)));
  if (pixels < kSeePixels) return false;
  const Light* light = Find("Player/Camera/Flashlight")->GetComponent<Light>();
  if (!light || light->intensity <= 0) return false;
  const Vec3 beam = Find("Player/Camera/Flashlight")->transform().forward();
  const float off = glm::degrees(std::acos(std::clamp(glm::dot(beam, dir), -1.0f, 1.0f)));
  if (off > light->spotAngle / 2) return false;
  const float fog = std::clamp((13 - d) / 11, 0.0f, 1.0f);
  return light->intensity * Falloff(d, light->range) * fog >= kSeeLight;
}

HumanBot::Percept HumanBot::Perceive() {
  Percept p;
  p.t = now_;
  if (!creature_ || !player_) return p;
  GameObject& c = creature_->gameObject();
  const Vec3 at = c.transform().position();
  p.creatureSeen = creature_->motion != CreatureMotion::Warp && InView(at + Vec3(0, 1.1f, 0), 1.6f, &c);
  // Footsteps while it walks or runs, along the way sound goes (through
  // the doors, not the walls); the heartbeat says it is near and unseen.
  const bool moving = creature_->motion == CreatureMotion::Walk || creature_->motion == CreatureMotion::Run;
  const float hear = creature_->motion == CreatureMotion::Run ? kHearRun : kHearWalk;
  bool heard = moving && Flat(at, Pos()) < hear && PathLength(*engine_.scene(), Pos(), at) < hear;
  if (GameObject* hb = Find("Heartbeat"))
    if (auto* beat = hb->GetComponent<Heartbeat>(); beat && beat->rate > 0) heard = true;
  p.creatureHeard = heard;
  p.chased = creature_->chaseBGM && creature_->chaseBGM->gameObject().activeInHierarchy();
  if (p.creatureSeen || heard) {
    std::normal_distribution<float> n(0, p.creatureSeen ? 0.3f : 1.5f);
    p.creatureAt = at + Vec3(n(rng_), 0, n(rng_));
  }
  return p;
}

// The things worth picking up that are in view now go into memory; a
// remembered one that is in view but gone is forgotten.
void HumanBot::LookForThings() {
  auto consider = [&](GameObject* o, float size) {
    if (!o) return;
    Vec3 at = o->transform().position();
    if (auto* col = o->GetComponent<Collider>()) at = col->bounds().center;
    auto it = known_.find(o);
    if (!o->activeInHierarchy()) {
      if (it != known_.end() && InView(it->second.at, size, nullptr)) known_.erase(it);
      return;
    }
    if (it == known_.end() && InView(at, size, o)) known_[o] = Known{at, KindOf(*o)};
  };
  for (const char* group : {"Pickups/Blue", "Pickups/Red"})
    if (GameObject* g = Find(group))
      for (std::size_t i = 0; i < g->childCount(); ++i) {
        const std::string k = KindOf(*g->child(i));
        // How big they look, not their pick targets: a ring shows some 40
        // pixels at 2 m, a battery or a candy 20.
        consider(g->child(i), k == "ukiwa" ? 0.09f : 0.045f);
      }
  consider(Find("Level/Stone"), 0.04f);
  if (!exitKnown_)
    if (GameObject* e = Find("Level/ExitDoor"); e && InView(e->transform().position() + Vec3(0, 1, 0), 2, e)) {
      exitKnown_ = true;
      exit_ = e->transform().position();
    }
}

// ---------------------------------------------------------------- controls

void HumanBot::Press(VirtualInput::Button b) {
  held_.insert(b);
  release_.insert(b);
}

bool HumanBot::Click(const std::string& path) {
  if (now_ - lastClick_ < 0.4f || !Shown(path)) return false;
  lastClick_ = now_;
  return events().TapObject(*Find(path), kClickFinger);
}

// The look stick pushed toward `at` as a thumb would: full over a large
// turn, easing off near it, with the aim's error.
void HumanBot::Turn(Vec3 at, float pitchTo) {
  if (now_ - aimErrAt_ > 0.6f) {
    std::normal_distribution<float> n(0, aimSigma_);
    aimErr_ = n(rng_);
    aimErrPitch_ = n(rng_) * 0.5f;
    aimErrAt_ = now_;
  }
  const Vec3 e = Eye();
  Vec3 f = player_->transform().forward();
  const float yawErr = Wrap(Yaw(Vec3(at.x - e.x, 0, at.z - e.z)) + aimErr_ - Yaw(Vec3(f.x, 0, f.z)));
  float pitch = Find("Player/Camera")->transform().localEulerAngles().x;
  if (pitch > 180) pitch -= 360;
  const float pitchErr = pitchTo + aimErrPitch_ - pitch;
  look_ = Vec2(std::clamp(yawErr / 30, -1.0f, 1.0f), std::clamp(-pitchErr / 30, -1.0f, 1.0f));
}

// Along the mesh's way toward `at`, looking `scan` degrees off the way.
void HumanBot::Walk(Vec3 at, float scan) {
  const Vec3 p = Pos();
  const Vec3 next = way_.Next(*engine_.scene(), p, at, kDt, 0.35f);
  Vec3 d{next.x - p.x, 0, next.z - p.z};
  if (glm::length(d) > 1e-4f) d = glm::normalize(d);
  // The view leads along the way, swung by the scan.
  const float yaw = Yaw(d) + scan;
  const Vec3 e = Eye();
  Turn(e + Vec3(std::sin(glm::radians(yaw)), 0, std::cos(glm::radians(yaw))), 8);
  const Vec3 f = player_->transform().forward(), r = player_->transform().right();
  stick_ = Vec2(glm::dot(d, r), glm::dot(d, f));
  if (backOff_ > 0) {
    backOff_ -= kDt;
    stick_ = Vec2(side_.x, -1);
  }
  if (now_ - handAt_ > 1 && ClosedDoorAhead(*engine_.scene(), Find("Player/Camera")->transform()) &&
      (Shown("Hud/GameUI/Aim/Prompt") || Shown("Hud/GameUI/Aim/Reach"))) {
    Press(VirtualInput::kHand);
    handAt_ = now_;
  }
  still_ = Flat(p, lastPos_) < 0.008f && glm::length(stick_) > 0.3f ? still_ + kDt : 0;
  if (still_ > 1.2f && backOff_ <= 0) {
    settle_ = 0.15f;  // the thumb off the stick, then back and aside
    std::uniform_int_distribution<int> s(0, 1);
    side_ = Vec2(s(rng_) ? 0.8f : -0.8f, 0);
    backOff_ = 0.7f;
    way_.repath = 0;
    still_ = 0;
  }
}

// ---------------------------------------------------------------- deciding

void HumanBot::ActTitle() {
  Say("the title screen");
  if (now_ - lastClick_ < 0.8f) return;
  if (Shown("UI/Difficulty")) {
    const std::string level = "UI/Difficulty/Level" + std::to_string(difficulty_);
    ButtonManager* b = Find(level) ? Find(level)->GetComponent<ButtonManager>() : nullptr;
    if (b && !b->selected()) {
      Click(level);
      return;
    }
    Click("UI/Difficulty/Go");
    return;
  }
  Click("UI/Main/Start");
}

void HumanBot::ActPaused() {
  stick_ = look_ = Vec2(0);
  // The text on screen, read at a person's pace before going on.
  auto read = [&](const char* textPath) {
    GameObject* t = Find(textPath);
    const auto* text = t ? t->GetComponent<ky::Text>() : nullptr;
    const float chars = text ? static_cast<float>(text->text.size()) / 2.5f : 20;  // bytes to characters, roughly
    return 0.6f + chars / readRate_;
  };
  if (Shown("GameOverCanvas/Panel/Retry")) {
    Say("the game over");
    if (wait_ <= 0) wait_ = 1.5f;
    if ((wait_ -= kDt) <= 0) {
      Press(VirtualInput::kConfirm);
      wait_ = 3;
    }
    return;
  }
  if (!control_ && Shown("Story/Skip")) {
    Say("the opening");
    if (now_ > skipAfter_) Press(VirtualInput::kPause);
    return;
  }
  if (Shown("RingBoxCanvas/Panel/Skip") && !Shown("Story/Next")) {
    Say("the ring box");
    if (wait_ <= 0) wait_ = 2.5f;
    if ((wait_ -= kDt) <= 0) Click("RingBoxCanvas/Panel/Skip");
    return;
  }
  if (Shown("Story/Next")) {
    Say("reading a text box");
    if (wait_ <= 0) wait_ = read("Story/Narration");
    if ((wait_ -= kDt) <= 0) {
      Press(VirtualInput::kConfirm);
      wait_ = 0;
    }
    return;
  }
  const std::string end(kEnd);
  for (const char* next : {"Narration/Next", "Speaker/Next"})
    if (Shown(end + next)) {
      Say("reading the ending");
      if (wait_ <= 0) wait_ = 1.2f;
      if ((wait_ -= kDt) <= 0) {
        Click(end + next);
        wait_ = 0;
      }
      return;
    }
  for (const char* choice : {"Choice0/Home", "Choice1/LookAway", "Choice2/Refuse"})
    if (Shown(end + choice)) {
      Say("answering the ending");
      Click(end + choice);
      return;
    }
  Say("waiting");
}

void HumanBot::ActPlay() {
  const Vec3 p = Pos();
  const int bars = Bars();
  if (bars == 0) report.darkSeconds += kDt;
  if (bars <= 1 && ItemManager::instance && ItemManager::instance->battery > 0 && now_ - handAt_ > 1) {
    Press(VirtualInput::kBattery);
    handAt_ = now_;
  }
  LookForThings();
  // What it acts on is what it took in a reaction time ago.
  Percept now = Perceive();
  seen_.push_back(now);
  while (seen_.size() > 1 && seen_[1].t <= now_ - reaction_) seen_.pop_front();
  const Percept& was = seen_.front();
  if (now.chased && !chasedBefore_) chaseStart_ = now_;
  chasedBefore_ = now.chased;
  const bool cue = now.creatureHeard || now.creatureSeen || now.chased;
  if (cue) {
    if (now_ - lastCue_ > 6) threatStart_ = now_;
    lastCue_ = now_;
  }
  if (was.creatureSeen || was.creatureHeard) {
    // A sound says roughly where; a sight says where. Heard again and
    // again, the guess settles.
    const bool fresh = was.t - lastCreatureAt_ > 5;
    if (fresh) soundStart_ = now_;
    lastCreature_ = fresh || was.creatureSeen || lastCreature_.x > 1e8f ? was.creatureAt
                                                                       : glm::mix(lastCreature_, was.creatureAt, 0.08f);
    lastCreatureAt_ = was.t;
  }
  if (was.chased || (was.creatureSeen && Flat(was.creatureAt, p) < 12)) {
    Flee(was);
    return;
  }
  if (running_) {
    held_.erase(VirtualInput::kRun);
    keys_.SetButton(VirtualInput::kRun, false);
    running_ = false;
  }
  // A sound of it: first a look that way; then, near, hide from it, and
  // farther off, go on with an ear open.
  if (now_ - lastCreatureAt_ < 3 && (now_ - soundStart_ < 1.2f || Flat(lastCreature_, p) < (crouched_ ? 9.0f : 7.0f))) {
    Wary(was);
    return;
  }
  wary_ = 0;
  if (crouched_) {
    Press(VirtualInput::kCrouch);
    crouched_ = false;
  }
  if (GoPick()) return;
  const bool key = ItemManager::instance && ItemManager::instance->key;
  if (key && exitKnown_) {
    Say("the walk to the exit");
    if (Flat(p, kExitStand) > 0.4f) {
      Walk(kExitStand, 0);
      return;
    }
    stick_ = Vec2(0);
    Turn(Vec3(0, Eye().y, -8), 0);
    if ((Shown("Hud/GameUI/Aim/Prompt") || Shown("Hud/GameUI/Aim/Reach")) && now_ - handAt_ > 0.7f) {
      Press(VirtualInput::kHand);
      handAt_ = now_;
    }
    return;
  }
  Explore();
}

// Seen or chased: run, for the place the creature is furthest behind on,
// and throw the stone at it when it comes close in view.
void HumanBot::Flee(const Percept& p) {
  const Vec3 me = Pos();
  Say("running from the creature");
  if (crouched_) {
    Press(VirtualInput::kCrouch);
    crouched_ = false;
  }
  const bool holding = Shown("Hud/GameUI/ThrowButton");
  if (holding && p.creatureSeen && Flat(p.creatureAt, me) < 6) {
    stick_ = Vec2(0);
    Turn(p.creatureAt + Vec3(0, 1.1f, 0), 5);
    const InteractManager* aim = Find("Player/Camera")->GetComponent<InteractManager>();
    if (aim && aim->hitEnemy) Press(VirtualInput::kHand);
    Say("throwing the stone");
    return;
  }
  rethink_ -= kDt;
  if (rethink_ <= 0 || Flat(me, refuge_) < 1) {
    rethink_ = 1.2f;
    refuge_ = Refuge(*engine_.scene(), me, lastCreature_.x < 1e8f ? lastCreature_ : me, 3);
  }
  if (!running_) {
    held_.insert(VirtualInput::kRun);
    running_ = true;
  }
  Walk(refuge_, 0);
}

// Heard but not seen: look toward the sound; near, crouch and back away
// from it, quietly.
void HumanBot::Wary(const Percept& /*p*/) {
  const Vec3 me = Pos();
  wary_ += kDt;
  const Vec3 them = lastCreature_;
  if (now_ - soundStart_ < 1.2f) {
    Say("looking toward a sound");
    stick_ = Vec2(0);
    Turn(them + Vec3(0, 1, 0), 3);
    return;
  }
  if (!crouched_) {
    Press(VirtualInput::kCrouch);
    crouched_ = true;
  }
  Say("backing away, crouched");
  rethink_ -= kDt;
  if (rethink_ <= 0 || Flat(me, refuge_) < 1) {
    rethink_ = 2.5f;
    refuge_ = Refuge(*engine_.scene(), me, them, 2, 15);
  }
  Walk(refuge_, 0);
}

// A remembered pickup worth the walk: the rings first, a battery when the
// light runs low, the stone if it is close; then whatever is near.
bool HumanBot::GoPick() {
  const Vec3 p = Pos();
  GameObject* best = nullptr;
  float bestScore = 1e9f;
  const bool key = ItemManager::instance && ItemManager::instance->key;
  const bool holding = Shown("Hud/GameUI/ThrowButton");
  for (auto& [o, k] : known_) {
    if (k.ignoreUntil > now_ || !o->activeInHierarchy()) continue;
    const float len = PathLength(*engine_.scene(), p, k.at);
    if (len > 1e8f) continue;
    float score = len;
    if (k.kind == "ukiwa") score -= key ? -1e9f : 25;
    else if (k.kind == "battery") score -= Bars() <= 2 ? 20 : 0;
    else if (k.kind == "stone") score += holding ? 1e9f : 2;
    else score += 6;
    if (len > 14 && k.kind != "ukiwa" && k.kind != "battery") continue;
    if (score < bestScore) {
      bestScore = score;
      best = o;
    }
  }
  if (!best) return false;
  if (best != target_) {
    target_ = best;
    targetTime_ = 0;
  }
  const Known& k = known_[best];
  const float d = Flat(p, k.at);
  if (d > kHandReach - 0.6f) {
    Say("the walk to a " + k.kind);
    Walk(k.at, 0);
    targetTime_ = 0;
    return true;
  }
  Say("reaching for a " + k.kind);
  stick_ = Vec2(0);
  targetTime_ += kDt;
  const Vec3 e = Eye();
  Turn(k.at, glm::degrees(std::atan2(e.y - k.at.y, std::max(Flat(e, k.at), 0.05f))));
  if ((Shown("Hud/GameUI/Aim/Prompt") || Shown("Hud/GameUI/Aim/Reach")) && now_ - handAt_ > 0.5f) {
    Press(VirtualInput::kHand);
    handAt_ = now_;
  }
  if (targetTime_ > 2 && !crouched_) {
    Press(VirtualInput::kCrouch);
    crouched_ = true;
  }
  if (targetTime_ > 4) stick_ = Vec2(0, 0.4f);
  if (targetTime_ > 8) {
    known_[best].ignoreUntil = now_ + 40;
    target_ = nullptr;
  }
  return true;
}

// Room by room: the nearest waypoint not yet walked to, looking about on
// the way, and once round on arriving.
void HumanBot::Explore() {
  const Vec3 p = Pos();
  if (places_.empty()) {
    // The places a person would look: where the corridors meet and the
    // rooms' middles (the waypoints), and a step inside every door, on
    // both sides, so that no room is left unentered.
    if (GameObject* points = Find("Level/Waypoints"))
      for (std::size_t i = 0; i < points->childCount(); ++i) places_.push_back(points->child(i)->transform().position());
    for (const auto& o : engine_.scene()->objects()) {
      if (!(o->CompareTag("Door") || o->CompareTag("SlideDoor") || o->CompareTag("DoubleDoor"))) continue;
      const Vec3 at = o->transform().position(), f = o->transform().forward(), r = o->transform().right();
      for (Vec3 dir : {f, -f, r, -r}) {
        Vec3 spot = at + Vec3(dir.x, 0, dir.z) * 1.8f;
        spot.y = 0;
        Vec3 onMesh;
        if (!nav().SamplePosition(spot, 0.6f, onMesh)) continue;
        bool near = false;
        for (const Vec3& q : places_) near |= Flat(q, onMesh) < 1.5f;
        if (!near) places_.push_back(onMesh);
      }
    }
    // And whatever floor those leave out, every few steps: a room with an
    // open doorway and no door is a room all the same.
    const std::size_t rooms = places_.size();
    for (float x = -24; x <= 24; x += 3.5f)
      for (float z = -8; z <= 24; z += 3.5f) {
        Vec3 onMesh;
        if (!nav().SamplePosition({x, 0, z}, 1.2f, onMesh)) continue;
        bool near = false;
        for (const Vec3& q : places_) near |= Flat(q, onMesh) < 3.0f;
        if (!near) places_.push_back(onMesh);
      }
    firstFloorPlace_ = rooms;
  }
  const int n = static_cast<int>(places_.size());
  if (static_cast<int>(visited_.size()) >= n) visited_.clear();  // all seen: go round again
  if (lookAround_ > 0) {
    lookAround_ -= kDt;
    Say("looking round a room");
    stick_ = Vec2(0);
    const Vec3 f = player_->transform().forward();
    const float yaw = Yaw(f) + 60;
    const Vec3 e = Eye();
    Turn(e + Vec3(std::sin(glm::radians(yaw)), 0, std::cos(glm::radians(yaw))), 12);
    return;
  }
  if (goal_ < 0 || visited_.count(goal_)) {
    float best = 1e9f;
    goal_ = -1;
    for (int i = 0; i < n; ++i) {
      if (visited_.count(i)) continue;
      const float len = PathLength(*engine_.scene(), p, places_[static_cast<std::size_t>(i)]);
      if (len < best) {
        best = len;
        goal_ = i;
      }
    }
    if (goal_ < 0) return;
  }
  const Vec3 at = places_[static_cast<std::size_t>(goal_)];
  if (Flat(p, at) < 1.2f) {
    visited_.insert(goal_);
    // In a room: a full look round; at a corridor's bend or on open floor, a glance.
    lookAround_ = goal_ <= 6 || (goal_ > 22 && static_cast<std::size_t>(goal_) < firstFloorPlace_) ? 2.6f : 1.2f;
    goal_ = -1;
    return;
  }
  char toward[96];
  std::snprintf(toward, sizeof toward, "exploring toward place %d (%.1f, %.1f)", goal_, at.x, at.z);
  Say(toward);
  Walk(at, 40 * std::sin(now_ * 0.9f));
}

bool HumanBot::Step() {
  if (engine_.scene() != scene_) {
    scene_ = engine_.scene();
    player_ = nullptr;
    creature_ = nullptr;
    way_.Forget();
  }
  if (!player_) {
    if (GameObject* o = Find("Player")) player_ = o->GetComponent<Player>();
    if (GameObject* o = Find("Enemy")) creature_ = o->GetComponent<Creature>();
  }
  keys_.BeginFrame();
  for (VirtualInput::Button b : release_) keys_.SetButton(b, false);
  release_.clear();
  stick_ = look_ = Vec2(0);
  const bool over = Shown("GameOverCanvas");
  if (over && !wasOver_) {
    ++report.catches;
    if (report.firstCatch < 0) report.firstCatch = report.playSeconds;
    report.catchPlaces.push_back(Pos());
    report.warnings.push_back(threatStart_ >= 0 ? now_ - threatStart_ : 0);
    report.chaseWarnings.push_back(chasedBefore_ && chaseStart_ >= 0 ? now_ - chaseStart_ : 0);
    chasedBefore_ = false;
    threatStart_ = -1;
    lastCue_ = -100;
    seen_.clear();
  }
  wasOver_ = over;
  if (engine_.scene()->name() == "TitleScene") {
    ActTitle();
  } else if (Shown(std::string(kEnd) + "ClearTime")) {
    report.finished = true;
  } else if (Paused() || !player_) {
    ActPaused();
  } else {
    if (pausedBefore_) settle_ = reaction_;  // back in play: a moment to take it in, thumbs off
    // Play begins in the entrance hall, before the exit's double door.
    if (!control_) {
      exitKnown_ = true;
      exit_ = kExitStand;
    }
    control_ = true;
    report.playSeconds += kDt;
    ActPlay();
    if (settle_ > 0) {
      settle_ -= kDt;
      stick_ = Vec2(0);
    }
  }
  pausedBefore_ = Paused() || !player_;
  keys_.SetKeyStick(Vec2(std::clamp(stick_.x, -1.0f, 1.0f), std::clamp(stick_.y, -1.0f, 1.0f)));
  keys_.SetPadStick(Vec2(0));
  keys_.SetLook(look_);
  for (VirtualInput::Button b : held_) keys_.SetButton(b, true);
  for (VirtualInput::Button b : release_) held_.erase(b);
  if (player_) lastPos_ = Pos();
  now_ += kDt;
  return engine_.Frame(kDt).ok();
}

HumanReport PlayHumanRun(const HumanSetup& setup) {
  CaptureLog log;
  AppOptions o;
  o.contentDir = KURAYAMI_CONTENT_DIR;
  o.memoryPrefs = true;
  o.headless = true;
  o.lang = "en";
  App app(log, o);
  app.engine().random().Reseed(setup.seed);
  if (setup.difficulty == 2) {
    // The hard level opens after a first clear (and its unlock was seen).
    app.prefs().SetInt("Clear", 1);
    app.prefs().SetInt("hard", 1);
  }
  HumanReport rep;
  if (!app.engine().LoadScene("TitleScene").ok()) return rep;
  HumanBot bot(app.engine(), setup.difficulty, setup.seed);
  bot.trace = setup.trace;
  const int frames = static_cast<int>(setup.maxSeconds / HumanBot::kDt);
  for (int i = 0; i < frames && !bot.report.finished; ++i)
    if (!bot.Step()) break;
  rep = bot.report;
  rep.where = bot.Doing();
  if (ItemManager::instance) rep.rings = ItemManager::instance->ukiwa;
  if (rep.finished) {
    const std::string t = app.engine().scene()->Find(std::string(kEnd) + "ClearTime/Time")->GetComponent<ky::Text>()->text;
    const auto colon = t.find(':');
    if (colon != std::string::npos) rep.clearTime = std::stof(t.substr(0, colon)) * 60 + std::stof(t.substr(colon + 1));
  }
  return rep;
}

}  // namespace ky::test
