// A player bot: plays the game scene the way a person does, through the
// controls a person has. Each frame it looks at what a player could see or
// find out (where the rings, the doors, the exit and the creature are, what
// is on screen) and plans its way on the navigation mesh, then acts only with
// fingers on the screen: the stick, drags on the look area, taps on the hand,
// run, next, skip, answer and retry controls at their places, all through the
// scene's EventSystem as a finger would. It never writes a game field, never
// calls a game operation and never moves the player.
#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "bot/world_view.h"
#include "platform/nav/nav_world.h"

namespace ky {
class Creature;
enum class CreatureMotion : int;
class Engine;
class EventSystem;
class GameObject;
class Player;
}  // namespace ky

namespace ky::test {

// How one run went, as the bot saw it.
struct RunReport {
  bool finished = false;   // an ending's title came up
  int title = -1;          // which ending's title (0 END1 ... 4 HAPPY END)
  float clearTime = 0;     // the time shown with the title, seconds
  int retries = 0;         // catches answered with the retry control
  int sightings = 0;       // times the creature began a chase
  float simSeconds = 0;    // simulated time the run took
  std::string where;       // where the bot was when the run ended
  std::string waitingFor;  // what it was doing or waiting for then
};

// A run as a player starts one: the program started afresh over a data
// folder, the title screen's start, a level picked, the game begun.
struct RunSetup {
  std::filesystem::path dataDir;  // empty: progress kept in memory only
  int difficulty = 1;
  std::deque<std::string> answers;
  bool readOpening = false;
  bool evade = true;
  bool trace = false;
  std::uint64_t seed = 1;
  float maxSeconds = 20 * 60;  // simulated
  // Record what a player would hear into this WAV (see AppOptions), only
  // the sounds named in recordOnly when it is not empty.
  std::string recordAudio;
  std::vector<std::string> recordOnly;
};
// What the run left in the store.
struct StoredProgress {
  int retries = 0, clears = 0, clearTime = 0, difficulty = -1;
  int titles[5] = {};  // each ending's title key
};
RunReport PlayRun(const RunSetup& setup, StoredProgress* stored = nullptr);

class PlayerBot {
 public:
  static constexpr float kDt = 1.0f / 60;

  // `answers`: the choices' answers in order (paths under the ending canvas,
  // "Break" to hold the break button until the ring breaks).
  PlayerBot(Engine& engine, std::deque<std::string> answers = {}, std::uint64_t seed = 1);

  // Plays from wherever the scene is (the title, the opening, play) to an ending's
  // title, or until `maxSeconds` of simulated time have gone by.
  RunReport Play(float maxSeconds);
  // One frame: looks, decides, acts with its fingers, lets the world run.
  // False when the frame failed.
  bool Step();
  // The same without the world's step, for a loop that runs the frames
  // itself (the window's, when a run is watched or recorded).
  void Act();
  // The report of the run so far: the ending's title and clear time once
  // it is over, where the bot is and what it waits for.
  RunReport Conclude();

  // The level it picks on the title screen.
  int difficulty = 1;
  // Plays the opening with "next" under each line instead of the skip control.
  bool readOpening = false;
  // Runs from a chase (else it keeps to its way and takes the catch).
  bool evade = true;
  // Prints each change of what it is doing, with the time and where it is.
  bool trace = false;
  RunReport report;

 private:
  bool Shown(const std::string& path) const;
  GameObject* Find(const std::string& path) const;
  bool Paused() const;
  EventSystem& events() const;
  NavWorld& nav() const;
  Vec3 PlayerPos() const;

  // Fingers.
  bool Tap(const std::string& path);
  void HoldStick(Vec2 direction);  // direction in the view's frame: x right, y ahead
  void ReleaseStick();
  // Returns how far the view is still turned away, degrees.
  float TurnTowards(Vec3 at, bool level);
  void ReleaseLook();
  void ReleaseAll();

  // Decisions.
  void ActTitle();
  void ActPaused();
  bool ActEnding();  // true when it acted on the ending's controls
  void Explore();
  void Evade();
  GameObject* NearestRing();
  void WalkTo(Vec3 at, float near);
  std::string Where() const;

  Engine& engine_;
  const void* scene_ = nullptr;  // the scene its fingers are on
  Player* player_ = nullptr;
  Creature* creature_ = nullptr;
  std::deque<std::string> answers_;
  std::mt19937_64 rng_;

  bool stickDown_ = false;
  Vec2 stickOrigin_{0};
  bool lookDown_ = false;
  bool lookBegun_ = false;
  Vec2 lookAt_{0};
  float yawPerPixel_ = 0.1f, pitchPerPixel_ = -0.1f;  // learned from how the view answers

  WayFollower way_;
  float handCooldown_ = 0, tapCooldown_ = 0, still_ = 0, backOff_ = 0, atTarget_ = 0;
  Vec3 lastPos_{0};
  Vec2 sideStep_{0};
  CreatureMotion lastMotion_{};
  std::string traced_;
  bool breaking_ = false, stoneTaken_ = false;
  Vec3 refuge_{0};
  float rethink_ = 0, runCooldown_ = 0;
};

}  // namespace ky::test
