// Winning a run. The exit carries GameClear: used without the exit key
// it only says so; with the key it counts the clear, decides which ending
// will be told (the selector "end"), keeps the best time, and plays the
// short walk out (door, camera, ending canvas) before handing over to the
// ending director, EndText.
//
// The exit runs once per run: a second use of the door while the exit is
// playing (a double tap, a key repeat) must not count a second clear.
#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace ky {

class Animator;
class AudioClip;
class AudioSource;
class DoubleDoor;
class EndText;

// What a clear writes, from what the store held before it.
struct ClearOutcome {
  int clear = 0;  // the new "Clear"
  int end = 0;    // the new "end": which ending is told
};
// The first clear tells END1, the second END2, every later one the route
// with the choices; on hard, once TRUE END has been seen, the HAPPY END route.
ClearOutcome ClearRule(int storedClear, int difficulty, int trueEndSeen);

class GameClear : public Component {
 public:
  GameObject* canvas = nullptr;          // the ending canvas
  Animator* panel = nullptr;             // its panel, state "FadeOut"
  std::vector<GameObject*> images;       // [0] shown at the black-out
  AudioSource* audioSource = nullptr;    // the door's own source (found on start)
  std::vector<AudioClip*> clips;         // [0] the door used with the key, [1] the walk
  GameObject* _player = nullptr;         // the player's body
  GameObject* _clearPos = nullptr;       // where the body stands for the walk out
  Animator* _camera = nullptr;           // the player camera; state "GameClear"
  GameObject* _canvasCamera = nullptr;   // the camera of the ending canvas
  // Where the camera starts the walk out, on the body (standing eye height).
  Vec3 cameraLocalPosition{0, 0.6f, 0};
  // The music control of the scene; its operation Ending() gives the game
  // music way to the ending. Reached by name so the exit does not depend
  // on the settings screen.
  GameObject* audioVolumeScript = nullptr;
  GameObject* _BGM = nullptr;            // ending music
  std::vector<float> f = std::vector<float>(4, 1.0f);  // delays of the exit steps
  EndText* endText = nullptr;
  // The exit's double door: opening one leaf opens both. Unset: the first
  // DoubleDoor found on this object or below it.
  DoubleDoor* doubleDoor = nullptr;

  // The door's use action (the hand control on an object tagged "Exit").
  void InteractDoor();
  void Interact() { InteractDoor(); }
  // The exit steps, each scheduled by the previous one.
  void Clear();
  void OpenDoor();
  void Walk();
  void FadeIn();
  void BlackOut();
  void Text();

  bool cleared() const { return cleared_; }

  void OnStart() override;

 private:
  bool cleared_ = false;
};

}  // namespace ky
