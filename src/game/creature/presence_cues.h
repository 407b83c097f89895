// Small scene components that betray the creature without influencing it:
// a chase radar marker at the edge of a screen circle, a self-fading voice,
// and a plane that flattens when the player is near and the creature is not.
#pragma once
#include "platform/core/component.h"

namespace ky {

class AudioSource;
class Camera;
class GameObject;
class RectTransform;

// During a chase, a marker on a circle around the screen centre pointing
// toward the creature whenever it is off that circle or behind the camera.
// Sits on an object with the camera that does the projection.
class CreatureRadar : public Component {
 public:
  GameObject* creature = nullptr;  // the creature's object (its Creature is read)
  RectTransform* rectTransform = nullptr;  // the marker
  float range = 0;                 // kept for the scene; nothing reads it
  float radius = 0;                // circle radius in screen pixels, set at start-up
  RectTransform* centerPoint = nullptr;

  void OnCreate() override;
  void OnFrame() override;

 private:
  Camera* mainCamera = nullptr;
};

// Once shown, plays (its source starts on activation) for `playTime`
// seconds, fades out linearly over `fadeOutTime`, then hides itself with its
// volume restored, ready for the next activation.
class CreatureVoice : public Component {
 public:
  float playTime = 0;
  float fadeOutTime = 0;

  void OnCreate() override;
  void OnFrame() override;

 private:
  AudioSource* audioSource = nullptr;
  bool fadeOut = false;
  float f = 0;
  float vol = 0;
};

// Flattens its object along local Z while the player is within
// `_maxDistance` and the creature is at least 1.8 units away; restores it
// otherwise. The scale is written only when the state changes.
class PlaneController : public Component {
 public:
  GameObject* player = nullptr;
  GameObject* creature = nullptr;
  float _maxDistance = 2;

  void OnFrame() override;

 private:
  bool visible = true;
};

}  // namespace ky
