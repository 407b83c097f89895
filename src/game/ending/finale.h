// The two moments of the endings that are more than text.
//
// The ring break of HAPPY END: a panel shows the swim ring and a button.
// While the button is held (UkiwaBreakButton) the ring shakes from side to
// side, the phone buzzes at each turn, and EndText counts the held time;
// when it reaches its limit the ring breaks once: the button goes, the
// ring's "Break" animation and the panel's "WhiteOut" play, and the end of
// the break animation (UkiwaBreak.AnimationEnd) hands the pieces to the
// physics with an explosion. Letting go before the limit starts over.
//
// The true-end sequence: a growing image (TrueEndAnimation) whose
// animation events carry the ending on.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace ky {

class EndText;
class Engine;
class RectTransform;
class Rigidbody;
class UkiwaBreak;

class UkiwaBreakButton : public Component {
 public:
  EndText* endText = nullptr;
  bool push = false;
  UkiwaBreak* ukiwaBreak = nullptr;
  RectTransform* ukiwa = nullptr;  // the ring image that shakes
  bool lr = false;                 // false: moving right (+x), true: left
  float speed = 400;               // UI units per second
  float wid = 60;                  // half-width of the swing

  void OnButtonDown();
  void OnButtonUp();

  void OnFrame() override;
};

class UkiwaBreak : public Component {
 public:
  bool useGravity = true;
  Vec3 explodeVel{0, 0, 0.1f};  // explosion centre, from the ring's position
  float explodeForce = 200;
  float explodeRange = 10;
  std::vector<Rigidbody*> rigidBodies;

  // End of the break animation: the animation lets go and the pieces fly.
  void AnimationEnd();
  void BreakSound();
  void Vibrate();

  void OnCreate() override;
};

// Raises GimmickClear from an animation event.
class AnimationEnd : public Component {
 public:
  Event GimmickClear;
  void End() { GimmickClear.Invoke(); }
};

// Passes the static cues of an image's animation on to the ending
// director, whose Noise/NoiseStop drive the image's "_Noise" (animation
// events reach only the components of the animated object).
class NoiseCue : public Component {
 public:
  EndText* endText = nullptr;
  void Noise();
  void NoiseStop();
};

// The device's vibration, through the engine's vibration service.
class VibrationMng {
 public:
  // A 3 ms buzz where the device can vibrate; nothing elsewhere.
  static void ShortVibration(Engine& engine);
  static void Vibrate(Engine& engine, std::int64_t milliseconds);
  static void PlaySystemSound(int) {}
};

class TrueEndAnimation : public Component {
 public:
  bool panel = false;  // does not grow
  bool final = false;  // its animation advances the ending
  GameObject* image = nullptr;
  RectTransform* rectTransform = nullptr;
  Vec2 scale{1, 1};
  EndText* endText = nullptr;

  void Ani();
  void End();
  void WhiteOut();

  void OnCreate() override;
  void OnFrame() override;
};

}  // namespace ky
