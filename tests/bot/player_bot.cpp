#include "bot/player_bot.h"

#include "bot/world_view.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <sstream>

#include <glm/geometric.hpp>

#include "app_modules.h"
#include "game/core/pause_script.h"
#include "game/core/player.h"
#include "game/creature/creature.h"
#include "game/ending/end_text.h"
#include "game/interaction/interact_manager.h"
#include "game/items/item_manager.h"
#include "game/title/button_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"

namespace ky::test {
namespace {

// Pointer ids of the bot's fingers: the left thumb on the stick, the right
// one on the look area, and a third for taps, so a tap never lifts a thumb.
constexpr int kStickFinger = 0, kLookFinger = 1, kTapFinger = 2;
constexpr float kStickReach = 110;  // pixels from where the stick went down
constexpr const char* kEnd = "EndCanvas/";
// Where the exit key is used: the hall, facing the double door.
const Vec3 kExitStand{0, 0, -4.7f};
const Vec3 kExitDoor{0, 0, -8.0f};

// Signed turn from `a` to `b` about the vertical, degrees.
float TurnAngle(Vec3 a, Vec3 b) {
  return glm::degrees(std::atan2(a.x * b.z - a.z * b.x, a.x * b.x + a.z * b.z));
}
float Signed(float deg) { return deg > 180 ? deg - 360 : deg; }

}  // namespace

PlayerBot::PlayerBot(Engine& engine, std::deque<std::string> answers, std::uint64_t seed)
    : engine_(engine), answers_(std::move(answers)), rng_(seed) {}

GameObject* PlayerBot::Find(const std::string& path) const { return engine_.scene()->Find(path); }
bool PlayerBot::Shown(const std::string& path) const {
  GameObject* o = Find(path);
  return o && o->activeInHierarchy();
}
bool PlayerBot::Paused() const { return PauseScript::instance.Get() && PauseScript::instance->pause; }
EventSystem& PlayerBot::events() const { return EventSystem::Of(*engine_.scene()); }
NavWorld& PlayerBot::nav() const { return *engine_.scene()->GetSystem<NavWorld>(); }
Vec3 PlayerBot::PlayerPos() const { return player_->transform().position(); }

bool PlayerBot::Tap(const std::string& path) {
  if (tapCooldown_ > 0 || !Shown(path)) return false;
  tapCooldown_ = 0.25f;  // a finger takes a moment between taps
  return events().TapObject(*Find(path), kTapFinger);
}

void PlayerBot::HoldStick(Vec2 direction) {
  if (!stickDown_) {
    // On the stick's ring, where a thumb rests: the input is the offset from its centre.
    GameObject* stick = Find("Hud/GameUI/Joystick/Background");
    stickOrigin_ = events().ScreenPointOf(*stick->GetComponent<RectTransform>());
    events().PointerDown(kStickFinger, stickOrigin_);
    stickDown_ = true;
  }
  const float len = glm::length(direction);
  if (len > 1) direction /= len;
  events().PointerMove(kStickFinger, stickOrigin_ + direction * kStickReach);
}

void PlayerBot::ReleaseStick() {
  if (!stickDown_) return;
  events().PointerUp(kStickFinger, stickOrigin_);
  stickDown_ = false;
}

void PlayerBot::ReleaseLook() {
  if (!lookDown_) return;
  events().PointerUp(kLookFinger, lookAt_);
  lookDown_ = false;
}

void PlayerBot::ReleaseAll() {
  ReleaseStick();
  ReleaseLook();
}

// Drags the look finger so the view turns to `at` (held level when `level`).
// How far the view turns per pixel is learned from each move, as a player
// gets the feel of the sensitivity.
float PlayerBot::TurnTowards(Vec3 at, bool level) {
  RectTransform& area = *Find("Hud/GameUI/LookArea")->GetComponent<RectTransform>();
  const Vec2 lo = events().ScreenPointOf(area, {0.15f, 0.2f}), hi = events().ScreenPointOf(area, {0.85f, 0.8f});
  if (lookDown_ && (lookAt_.x < lo.x || lookAt_.x > hi.x || lookAt_.y < lo.y || lookAt_.y > hi.y))
    ReleaseLook();  // out of room: lift the finger and put it down again
  if (!lookDown_) {
    GameObject* areaObj = Find("Hud/GameUI/LookArea");
    for (float fx : {0.6f, 0.5f, 0.7f, 0.4f}) {
      lookAt_ = events().ScreenPointOf(area, {fx, 0.5f});
      if (events().Raycast(lookAt_) == areaObj) break;
    }
    events().PointerDown(kLookFinger, lookAt_);
    lookDown_ = true;
    lookBegun_ = false;
  }
  Transform& cam = Find("Player/Camera")->transform();
  const Vec3 c = cam.position();
  Vec3 f = player_->transform().forward();
  f.y = 0;
  const float yawErr = TurnAngle(f, Vec3(at.x - c.x, 0, at.z - c.z));
  const float wantPitch = level ? 0.0f : glm::degrees(std::atan2(c.y - at.y, std::max(Flat(c, at), 0.05f)));
  const float pitch = Signed(cam.localEulerAngles().x);
  const float pitchErr = wantPitch - pitch;
  if (!lookBegun_) {
    // The first move only starts the drag: past the drag threshold, in the
    // way the view is to go.
    const float t = events().dragThreshold() + 2;
    lookAt_ += Vec2(yawErr * yawPerPixel_ >= 0 ? t : -t, 0);
    events().PointerMove(kLookFinger, lookAt_);
    lookBegun_ = true;
    return yawErr;
  }
  if (std::abs(yawErr) < 0.5f && std::abs(pitchErr) < 0.5f) return yawErr;
  Vec2 move{std::clamp(yawErr / yawPerPixel_, -40.0f, 40.0f), std::clamp(pitchErr / pitchPerPixel_, -30.0f, 30.0f)};
  if (std::abs(yawErr) < 0.5f) move.x = 0;
  if (std::abs(pitchErr) < 0.5f) move.y = 0;
  lookAt_ += move;
  events().PointerMove(kLookFinger, lookAt_);
  Vec3 f2 = player_->transform().forward();
  f2.y = 0;
  const float turned = TurnAngle(f, f2), tilted = Signed(cam.localEulerAngles().x) - pitch;
  if (std::abs(move.x) >= 3 && std::abs(turned) > 0.05f) yawPerPixel_ = 0.5f * yawPerPixel_ + 0.5f * turned / move.x;
  if (std::abs(move.y) >= 3 && std::abs(tilted) > 0.05f && std::abs(pitch + tilted) < 88)
    pitchPerPixel_ = 0.5f * pitchPerPixel_ + 0.5f * tilted / move.y;
  // A learned rate of the wrong sign (the first moves mislead) is dropped.
  if (turned * move.x < 0 && std::abs(move.x) >= 3) yawPerPixel_ = turned / move.x;
  if (tilted * move.y < 0 && std::abs(move.y) >= 3) pitchPerPixel_ = tilted / move.y;
  // Held at the limit above or below and pushed further that way: the rate's
  // sign was wrong, or nothing would be pushing there.
  if (std::abs(move.y) >= 3 && std::abs(tilted) < 0.01f && std::abs(pitch) > 85 && pitch * pitchErr < 0)
    pitchPerPixel_ = -pitchPerPixel_;
  return yawErr - turned;
}

GameObject* PlayerBot::NearestRing() {
  GameObject* best = nullptr;
  float bestLen = 1e9f;
  const Vec3 from = PlayerPos();
  for (int c = 0; c < 6; ++c) {
    GameObject* r = Find("Pickups/Blue/Ring" + std::to_string(c));
    if (!r || !r->activeSelf()) continue;
    const float len = PathLength(*engine_.scene(), from, r->transform().position());
    if (len < bestLen) {
      bestLen = len;
      best = r;
    }
  }
  return best;
}

// Walks along the mesh's way to `at`, the view turned to the next corner,
// doors in the way opened with the hand; a wedged bot steps back and aside.
void PlayerBot::WalkTo(Vec3 at, float near) {
  const Vec3 p = PlayerPos();
  const Vec3 next = way_.Next(*engine_.scene(), p, at, kDt, 0.3f);
  const Vec3 camPos = Find("Player/Camera")->transform().position();
  TurnTowards(Vec3(next.x, camPos.y, next.z), true);

  Vec3 f = player_->transform().forward(), r = player_->transform().right();
  Vec3 d{next.x - p.x, 0, next.z - p.z};
  if (glm::length(d) > 1e-4f) d = glm::normalize(d);
  Vec2 stick{glm::dot(d, r), glm::dot(d, f)};
  if (Flat(p, at) < near + 0.5f) stick *= 0.5f;  // slow down for the last steps
  if (backOff_ > 0) {
    backOff_ -= kDt;
    stick = Vec2(sideStep_.x, -1);
  }
  HoldStick(stick);
  if (handCooldown_ <= 0 && ClosedDoorAhead(*engine_.scene(), Find("Player/Camera")->transform())) {
    // The hand opens doors with the stone held too (the reach marker says so).
    if ((Shown("Hud/GameUI/Aim/Prompt") || Shown("Hud/GameUI/Aim/Reach")) && Tap("Hud/GameUI/HandButton"))
      handCooldown_ = 1.0f;
  }
  still_ = Flat(p, lastPos_) < 0.01f ? still_ + kDt : 0;
  if (still_ > 1.0f && backOff_ <= 0) {
    std::uniform_int_distribution<int> side(0, 1);
    sideStep_ = Vec2(side(rng_) ? 0.8f : -0.8f, 0);
    backOff_ = 0.6f;
    way_.repath = 0;
    still_ = 0;
  }
}

std::string PlayerBot::Where() const {
  std::ostringstream s;
  const Vec3 p = PlayerPos();
  s.precision(3);
  s << "player at (" << p.x << ", " << p.z << ")";
  if (creature_) {
    const Vec3 c = creature_->transform().position();
    s << ", creature at (" << c.x << ", " << c.z << ") in motion " << static_cast<int>(creature_->motion) << " to point "
      << creature_->destPoint;
  }
  if (ItemManager::instance) s << ", rings " << ItemManager::instance->ukiwa << (ItemManager::instance->key ? ", key" : "");
  return s.str();
}

// The title screen: start, the level wanted, and go.
void PlayerBot::ActTitle() {
  report.waitingFor = "the title screen";
  if (Shown("UI/Difficulty")) {
    const std::string level = "UI/Difficulty/Level" + std::to_string(difficulty);
    ButtonManager* b = Find(level) ? Find(level)->GetComponent<ButtonManager>() : nullptr;
    if (b && !b->selected()) {
      Tap(level);
      report.waitingFor = "the level " + std::to_string(difficulty) + " to be picked";
      return;
    }
    if (Tap("UI/Difficulty/Go")) tapCooldown_ = 5;  // the screen goes dark and the game begins
    report.waitingFor = "the game to begin";
    return;
  }
  Tap("UI/Main/Start");
}

void PlayerBot::ActPaused() {
  ReleaseAll();
  if (breaking_ || Find(std::string(kEnd) + "Narration")) {
    if (ActEnding()) return;
  }
  if (Tap("GameOverCanvas/Panel/Retry")) {
    ++report.retries;
    report.waitingFor = "the retry";
    tapCooldown_ = 3;  // the retry's black-out takes two seconds
    return;
  }
  if (!readOpening && Tap("Story/Skip")) {
    report.waitingFor = "the skipped opening";
    return;
  }
  if (Tap("Story/Next")) {
    report.waitingFor = "the next line";
    return;
  }
  report.waitingFor = "the pause to end";
}

bool PlayerBot::ActEnding() {
  const std::string end(kEnd);
  if (breaking_) {
    if (Find("Ending/Director")->GetComponent<EndText>()->ukiwaBroken()) {
      events().PointerUp(kTapFinger, lookAt_);
      breaking_ = false;
    }
    report.waitingFor = "the ring to break";
    return true;
  }
  if (Tap(end + "Narration/Next") || Tap(end + "Speaker/Next")) {
    report.waitingFor = "the ending's next line";
    return true;
  }
  for (int k = 0; k < 3; ++k) {
    if (!Shown(end + "Choice" + std::to_string(k)) || answers_.empty() || tapCooldown_ > 0) continue;
    const std::string a = answers_.front();
    if (a == "Break") {
      RectTransform* rect = Find(end + "Choice2/BreakButton")->GetComponent<RectTransform>();
      if (!Shown(end + "Choice2/BreakButton")) continue;
      lookAt_ = events().ScreenPointOf(*rect);
      events().PointerDown(kTapFinger, lookAt_);  // held down until the ring breaks
      breaking_ = true;
      answers_.pop_front();
    } else if (Tap(end + a)) {
      answers_.pop_front();
    }
    report.waitingFor = "the answer " + a;
    return true;
  }
  return false;
}

// Chased: runs for the waypoint that the creature is furthest behind on,
// and throws the stone, if it has it, when the creature comes close.
void PlayerBot::Evade() {
  const Vec3 p = PlayerPos(), c = creature_->transform().position();
  if (Flat(p, c) < 5 && Shown("Hud/GameUI/ThrowButton")) {
    ReleaseStick();
    const Vec3 camPos = Find("Player/Camera")->transform().position();
    report.waitingFor = "a clear throw of the stone";
    TurnTowards(Vec3(c.x, camPos.y - 0.3f, c.z), false);
    // The crosshair takes the creature's tint when it is on it.
    const InteractManager* aim = Find("Player/Camera")->GetComponent<InteractManager>();
    if (aim && aim->hitEnemy) Tap("Hud/GameUI/ThrowButton");
    return;
  }
  rethink_ -= kDt;
  if (rethink_ <= 0 || Flat(p, refuge_) < 1) {
    rethink_ = 1;
    refuge_ = Refuge(*engine_.scene(), p, c, 3);
  }
  runCooldown_ -= kDt;
  if (!player_->running() && runCooldown_ <= 0 && Tap("Hud/GameUI/RunButton")) runCooldown_ = 1;
  report.waitingFor = "the chase to end";
  WalkTo(refuge_, 0.5f);
}

void PlayerBot::Explore() {
  const Vec3 p = PlayerPos();
  if (evade && creature_ &&
      (creature_->motion == CreatureMotion::Run ||
       (creature_->motion == CreatureMotion::Wait && creature_->preMotion == CreatureMotion::Run))) {
    Evade();
    return;
  }
  const bool key = ItemManager::instance && ItemManager::instance->key;
  GameObject* ring = key ? nullptr : NearestRing();
  // The stone, when it lies within a few steps, is picked up on the way
  // (once: after a throw it is left where it falls).
  const bool holding = Shown("Hud/GameUI/ThrowButton");
  if (holding) stoneTaken_ = true;
  if (GameObject* stone = Find("Level/Stone");
      !stoneTaken_ && stone && stone->activeSelf() && !holding &&
      PathLength(*engine_.scene(), p, stone->transform().position()) < 8)
    ring = stone;
  if (!key && !ring) {
    ReleaseAll();
    report.waitingFor = "a ring it can walk to";
    return;
  }
  const Vec3 at = ring ? ring->transform().position() : kExitStand;
  const float near = ring ? 0.8f : 0.3f;
  if (Flat(p, at) > near) {
    atTarget_ = 0;
    if (player_->sitting()) Tap("Hud/GameUI/SitButton");  // up again to walk at full pace
    report.waitingFor = ring ? "the walk to " + ring->path() : std::string("the walk to the exit");
    WalkTo(at, near);
    return;
  }
  // Within reach: look at it and use the hand.
  ReleaseStick();
  atTarget_ += kDt;
  TurnTowards(ring ? at : Vec3(kExitDoor.x, Find("Player/Camera")->transform().position().y, kExitDoor.z), !ring);
  report.waitingFor = ring ? "the hand on " + ring->path() : std::string("the hand on the exit");
  if (handCooldown_ <= 0 && (Shown("Hud/GameUI/Aim/Prompt") || Shown("Hud/GameUI/Aim/Reach")) &&
      Tap("Hud/GameUI/HandButton"))
    handCooldown_ = 0.6f;
  // Not offered from up here (under a table, behind a rim): crouch for it.
  if (atTarget_ > 1.5f && !player_->sitting() && Tap("Hud/GameUI/SitButton")) report.waitingFor += ", crouched";
  if (atTarget_ > 4) {  // never offered itself from here: step up to it
    ReleaseLook();
    HoldStick({0, 0.4f});
    atTarget_ = 2;
  }
}

bool PlayerBot::Step() {
  Act();
  return engine_.Frame(kDt).ok();
}

void PlayerBot::Act() {
  if (engine_.scene() != scene_) {  // a new scene: the old one's controls and fingers are gone
    scene_ = engine_.scene();
    player_ = nullptr;
    creature_ = nullptr;
    stickDown_ = lookDown_ = breaking_ = false;
    way_.Forget();
  }
  if (!player_) {
    if (GameObject* o = Find("Player")) player_ = o->GetComponent<Player>();
    if (GameObject* o = Find("Enemy")) creature_ = o->GetComponent<Creature>();
  }
  tapCooldown_ -= kDt;
  handCooldown_ -= kDt;
  if (creature_) {
    if (creature_->motion == CreatureMotion::Run && lastMotion_ != CreatureMotion::Run) ++report.sightings;
    lastMotion_ = creature_->motion;
  }
  if (engine_.scene()->name() == "TitleScene") {
    ActTitle();
  } else if (Shown(std::string(kEnd) + "ClearTime")) {
    ReleaseAll();
    report.finished = true;
  } else if (breaking_ || Paused()) {
    ActPaused();
  } else if (player_) {
    Explore();
  }
  lastPos_ = player_ ? PlayerPos() : Vec3(0);
  if (trace && report.waitingFor != traced_) {
    traced_ = report.waitingFor;
    std::fprintf(stderr, "%7.1f s  %s  [%s]\n", report.simSeconds, traced_.c_str(), player_ ? Where().c_str() : "");
  }
  report.simSeconds += kDt;
}

RunReport PlayerBot::Play(float maxSeconds) {
  const int frames = static_cast<int>(maxSeconds / kDt);
  for (int i = 0; i < frames && !report.finished; ++i)
    if (!Step()) {
      report.waitingFor = "a frame that failed";
      break;
    }
  return Conclude();
}

RunReport PlayerBot::Conclude() {
  if (report.finished) {
    for (int i = 0; i < 5; ++i)
      if (Shown(std::string(kEnd) + "Title" + std::to_string(i))) report.title = i;
    const std::string t = Find(std::string(kEnd) + "ClearTime/Time")->GetComponent<ky::Text>()->text;
    const auto colon = t.find(':');
    if (colon != std::string::npos) report.clearTime = std::stof(t.substr(0, colon)) * 60 + std::stof(t.substr(colon + 1));
    report.waitingFor = "nothing: the run is over";
  }
  if (player_) report.where = Where();
  return report;
}

RunReport PlayRun(const RunSetup& setup, StoredProgress* stored) {
  CaptureLog log;
  AppOptions o;
  o.contentDir = KURAYAMI_CONTENT_DIR;
  o.dataDir = setup.dataDir;
  o.memoryPrefs = setup.dataDir.empty();
  o.headless = true;
  o.lang = "ja";
  o.recordAudio = setup.recordAudio;
  o.recordOnly = setup.recordOnly;
  App app(log, o);
  app.engine().random().Reseed(setup.seed);
  RunReport rep;
  if (Status s = app.engine().LoadScene("TitleScene"); !s.ok()) {
    rep.waitingFor = "the scene: " + s.error();
    return rep;
  }
  PlayerBot bot(app.engine(), setup.answers, setup.seed);
  bot.readOpening = setup.readOpening;
  bot.difficulty = setup.difficulty;
  bot.evade = setup.evade;
  bot.trace = setup.trace;
  rep = bot.Play(setup.maxSeconds);
  if (stored) {
    PrefsStore& p = app.prefs();
    stored->retries = p.GetInt("Retry", 0);
    stored->clears = p.GetInt("Clear", 0);
    stored->clearTime = p.GetInt("ClearTime", 0);
    stored->difficulty = p.GetInt("difficulty", 1);  // the level the game plays when none was ever picked
    for (int i = 0; i < 5; ++i) stored->titles[i] = p.GetInt(kEndingTitles[i], 0);
  }
  return rep;
}

}  // namespace ky::test
