// Creature: the monster that roams the facility on a path-finding agent.
//
// Motions (`motion`): 1 Walk (patrol), 2 Wait (at a door it opens), 3 Run
// (chase), 4 Lost (gives up, looks around), 5 Warp (sinks, teleports,
// rises). Every change goes through ChangeMotion, which runs the exit action
// of the motion left and then the entry action of the motion current after
// it (an exit action may itself change the motion: WarpEnd restarts the
// patrol, which at point 2 with the player in room 2 loses itself again).
//
// The detection sphere (CollisionDetector) feeds OnDetectObject every
// physics step; a clear view of the player starts or refreshes the chase, and
// a clear view at `attackDistance` catches them: the game over, whose retry
// moves the creature away and hands play back through the camera's restart
// animation. A thrown stone stuns it (Goishi) and sends it elsewhere (Goishi2).
//
// The creature is created paused; the world's first PauseEnd() starts it.
// For its first `huntGrace` seconds of play it patrols without sensing the
// player (and without counting them unseen), so a run never opens with a
// chase before the player has found their feet.
#pragma once
#include <array>
#include <vector>

#include "game/core/pause_listener.h"
#include "platform/core/math.h"
#include "platform/physics/physics_world.h"

namespace ky {

// The creature's motions. The numbers are the ones the game has always used
// for them (logs and tests print them), so they stay.
enum class CreatureMotion : int { Walk = 1, Wait = 2, Run = 3, Lost = 4, Warp = 5 };

class Animator;
class AudioClip;
class AudioSource;
class Collider;
class GameObject;
class Image;
class NavAgent;
class Player;

class Creature : public PauseListener {
 public:
  using Motion = CreatureMotion;

  // ---- scene-set ----
  AudioSource* footStep = nullptr;
  // [0] walk, [1] run, [2] lost, [3] warp, [4] attack.
  std::vector<AudioClip*> audioClips;
  AudioSource* chaseBGM = nullptr;
  // The chase music's starting level and the basis of its fade-out; the
  // volume settings keep it equal to the music volume.
  float volume = 0;
  AudioSource* gameOverBGM = nullptr;
  GameObject* BGM = nullptr;
  // [0] walking, [1] running, world units per second.
  std::vector<float> speed;
  // Half-angle of the view cone, degrees.
  float perspective = 0;
  Player* player = nullptr;
  std::vector<GameObject*> points;        // waypoints 0-22 (0-6 are the room points)
  float interactRange = 0;                // length of the door ray
  std::vector<GameObject*> playerPoints;  // room boundary markers 0-5
  float maxLostTime = 0;
  float attackDistance = 0;
  GameObject* face = nullptr;    // the eye point
  GameObject* cam = nullptr;     // the player's camera, with its animation state machine
  GameObject* target = nullptr;  // what the caught player is turned to face
  float maxLostAnimationTime = 0;
  float maxWaitTime = 0;
  float maxWarpTime = 0;
  float downDepth = 0;
  std::vector<GameObject*> particles;  // the two warp effects
  GameObject* gameOverCanvas = nullptr;
  // The breath heard close by: silent from the catch to the retry, so the
  // still game-over screen does not loop it at the player.
  GameObject* breath = nullptr;
  Image* filter = nullptr;  // full-screen chase overlay
  float maxUndetectTime = 0;
  GameObject* panel = nullptr;  // black retry panel with state "FadeOut"
  float huntGrace = 0;  // seconds of play before the first sighting can count

  // ---- operations ----
  // The pause protocol's hooks.
  void PauseButton() override;
  void PauseEnd() override;
  // Writes the player's room to the log (a debugging aid).
  void LogRoom();
  // The sighting test, bound to the detection sphere's onTriggerStay.
  void OnDetectObject(Collider& other);
  bool IsDetected() const { return motion == Motion::Run; }
  // The player's room, 0-6, by the room markers (the facility's sound follows it too).
  int PlayerRoom() const;
  // The catch: the world stops, the device buzzes, the game-over camera plays.
  void GameOver();
  // The game-over screen's retry control.
  void Retry();
  // Delayed steps of the retry, 1 s apart.
  void BlackOut();
  void BlackOut2();
  // Start and end of the stone stun.
  void Goishi();
  void Goishi2();

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

  // ---- state (read by the presence cues and by tests) ----
  bool pause = true;
  Motion motion = Motion::Walk;
  Motion preMotion = Motion::Walk;
  int destPoint = 0;
  int prePoint = 0;
  int warpPoint = 0;
  float lostTime = 0;
  float lostAnimationTime = 0;
  float waitTime = 0;
  float warpTime = 0;
  float undetectTime = 0;
  float playTime = 0;  // seconds the world has run, for the first hunt's grace
  Vec3 vec{0, 0, 0};
  bool blink = false;

 private:
  void ChangeMotion(Motion n);
  void EnterMotion();
  void Walk();
  void Wait();
  void Run();
  void Lost();
  void Warp();
  void RunEnd();
  void LostEnd();
  void WarpEnd();
  void ExitMotion(Motion m);
  void GiveUpChase();
  void WarpStep(float dt);
  void NextPoint();
  void GotoNextPoint();
  void InteractWithObjects();
  void Attack();
  void CameraAngle();
  void AngleReset();
  void CreatureReset();
  void PlaceAt(int waypoint);
  Vec3 PlayerPosition() const;
  void PlayFootStep(int clip);
  Animator* ModelAnimator() const;

  NavAgent* _agent = nullptr;
  GameObject* creature = nullptr;  // the model, child "Creature"
  Animator* modelAnimator_ = nullptr;
  std::array<RaycastHit, 5> m_Results{};
  // Set from the retry control's first press until the black-out hides the
  // game-over screen, so a double tap counts one retry.
  bool retrying_ = false;
};

}  // namespace ky
