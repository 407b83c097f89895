// A bot that plays like a person new to the facility, to measure whether a
// person can win. Beside the player bot, which knows where everything is,
// this one knows only what a player could:
// - what is on screen, in plain view and lit enough to make out (the
//   flashlight's own falloff, cone and the fog; a small thing far off is
//   too few pixels to notice), the sounds within hearing (footsteps, the
//   heartbeat, the chase music) and its own memory of what it saw;
// - no item map: it walks the facility room by room, looking about as it
//   goes, and remembers what it saw and where it has been.
// It acts after a person's reaction time, aims with an error, turns no
// faster than a person turns a stick, and stops to read every text box.
// On a sound of the creature it looks round; near, it crouches and backs
// away; seen or chased, it runs. It plays only through the desktop's
// controls: the keys and the gamepad's look stick, and clicks on the
// screen's buttons, never a game field or operation.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/virtual_input.h"
#include "bot/world_view.h"
#include "platform/nav/nav_world.h"

namespace ky {
class Creature;
class Engine;
class EventSystem;
class GameObject;
class Player;
}  // namespace ky

namespace ky::test {

// How one run went, as a person's would be told.
struct HumanReport {
  bool finished = false;
  float clearTime = 0;        // the time the ending shows, seconds
  int catches = 0;            // game overs
  float firstCatch = -1;      // seconds of play before the first, -1 for none
  float darkSeconds = 0;      // seconds of play with the light out
  float playSeconds = 0;      // seconds of play (the world running)
  int rings = 0;              // rings found by the end
  std::vector<Vec3> catchPlaces;
  std::vector<float> warnings;  // for each catch: seconds from the first cue of that approach
  std::vector<float> chaseWarnings;  // for each catch: seconds from the chase music, 0 for none
  std::string where;            // what it was doing when the run ended
};

struct HumanSetup {
  int difficulty = 1;
  std::uint64_t seed = 1;
  float maxSeconds = 35 * 60;  // simulated, all told
  bool trace = false;
};
HumanReport PlayHumanRun(const HumanSetup& setup);

class HumanBot {
 public:
  static constexpr float kDt = 1.0f / 60;
  HumanBot(Engine& engine, int difficulty, std::uint64_t seed);
  // One frame: perceives, decides on what it perceived a reaction time
  // ago, acts with the controls, lets the world run. False when it failed.
  bool Step();
  HumanReport report;
  bool trace = false;
  // What it was doing last, and where.
  std::string Doing() const;

 private:
  // What it takes in at one moment.
  struct Percept {
    float t = 0;
    bool creatureSeen = false, creatureHeard = false, chased = false;
    Vec3 creatureAt{0};  // where it seemed to be, when seen or heard
  };
  struct Known {
    Vec3 at{0};
    std::string kind;  // "ring", "battery", "candy", "stone", ...
    float ignoreUntil = 0;
  };

  GameObject* Find(const std::string& path) const;
  bool Shown(const std::string& path) const;
  bool Paused() const;
  EventSystem& events() const;
  NavWorld& nav() const;
  Vec3 Eye() const;
  Vec3 Pos() const;
  int Bars() const;

  // Perception.
  bool InView(Vec3 at, float size, GameObject* self) const;
  Percept Perceive();
  void LookForThings();

  // Controls.
  void Press(VirtualInput::Button b);
  bool Click(const std::string& path);
  void Turn(Vec3 at, float pitchTo);  // the look stick toward a point, at a human rate
  void Walk(Vec3 at, float scan);
  void Say(const std::string& what);

  // Decisions.
  void ActTitle();
  void ActPaused();
  void ActPlay();
  void Flee(const Percept& p);
  void Wary(const Percept& p);
  bool GoPick();
  void Explore();

  Engine& engine_;
  VirtualInput& keys_;
  std::mt19937_64 rng_;
  int difficulty_;
  float reaction_, aimSigma_, readRate_, skipAfter_;
  Player* player_ = nullptr;
  Creature* creature_ = nullptr;
  const void* scene_ = nullptr;

  float now_ = 0, wait_ = 0, lastClick_ = -10;
  bool control_ = false, wasOver_ = false;
  std::deque<Percept> seen_;
  std::map<GameObject*, Known> known_;
  GameObject* target_ = nullptr;
  float targetTime_ = 0;
  Vec3 exit_{1e9f};
  bool exitKnown_ = false;
  std::set<int> visited_;
  std::vector<Vec3> places_;  // where it means to look: waypoints, then inside each door, then open floor
  std::size_t firstFloorPlace_ = 0;
  int goal_ = -1;
  float lookAround_ = 0;
  Vec3 lastCreature_{1e9f};
  float lastCreatureAt_ = -100, soundStart_ = -100;
  float threatStart_ = -1, lastCue_ = -100, chaseStart_ = -1;
  bool chasedBefore_ = false;
  float aimErr_ = 0, aimErrPitch_ = 0, aimErrAt_ = 0;
  WayFollower way_;
  float still_ = 0, backOff_ = 0, handAt_ = -10;
  Vec3 lastPos_{0};
  Vec2 side_{0};
  Vec2 stick_{0}, look_{0};
  std::set<VirtualInput::Button> held_, release_;
  bool running_ = false, crouched_ = false, pausedBefore_ = true;
  float settle_ = 0;
  Vec3 refuge_{0};
  float rethink_ = 0, wary_ = 0;
  std::string doing_, traced_;
};

}  // namespace ky::test
