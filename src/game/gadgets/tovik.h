// The lounge's TV character, a hidden encounter. Using it (the hand button
// on an object tagged "TV") usually makes it vanish with a sound and come
// back 1.5 s later; one draw in nine hands over to a linked instance that
// plays the scare instead: a full-screen picture with a sound, the
// television switched on, and the achievement the first time. ToviVoice
// loops the character's murmur; MaterialAnimation scrolls the television's
// screen texture.
#pragma once
#include <string_view>

#include "platform/core/component.h"

namespace ky {

class AudioSource;
class GameObject;
class Material;
class SoundEffect;

class Tovik : public Component {
 public:
  // ---- scene-set ----
  bool tovi = false;                   // the instance that vanishes; clear on the scare
  GameObject* _TV = nullptr;           // switched on by the scare
  GameObject* image = nullptr;         // the scare picture: an image with one child image
  GameObject* toviVoice = nullptr;     // the object of this character's ToviVoice
  SoundEffect* soundEffect = nullptr;  // clip 4 vanishing, clip 5 scare
  Tovik* tovik = nullptr;              // the linked scare

  // The player used the character.
  void Interact();
  // Run 1.5 s after a vanish or a scare: the character is back, or the
  // picture starts to fade.
  void FadeOut();
  // Run 1.6 s after the first scare: announces the achievement.
  void Achieve();
  // In the safe mode the scare's picture and the television's light rise
  // over a fade instead of appearing at once.
  void OnFrame() override;

  static constexpr std::string_view kAchievement = "追跡者の影";
  static constexpr int kVanishClip = 4;
  static constexpr int kScareClip = 5;
  static constexpr int kScareDraw = 5;  // of 1-9
  static constexpr float kBackAfter = 1.5f;
  static constexpr float kAchieveAfter = 1.6f;

 private:
  void Scare();
  void SetPictureFading(bool fading);
  void SetRise(float k);

  float rise_ = -1;  // seconds into the safe mode's rise; < 0 when none runs
  float tvLight_ = -1;  // the television light's own strength
};

// Plays its own audio source's clip from the start every `interval`
// seconds while its object is shown; hiding it keeps the time gathered.
class ToviVoice : public Component {
 public:
  float interval = 5;
  float t = 0;

  void OnCreate() override;
  void OnFrame() override;

 private:
  AudioSource* audioSource_ = nullptr;
};

// Scrolls its renderer's main texture along V by one repeat every 50 s of
// the program's clock, so the picture runs on across scenes and pauses.
class MaterialAnimation : public Component {
 public:
  static constexpr double kPeriod = 50;

  // The V offset at `seconds` since the program started.
  static float OffsetAt(double seconds);

  void OnCreate() override;
  void OnFrame() override;

 private:
  Material* material_ = nullptr;
};

}  // namespace ky
