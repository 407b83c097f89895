/*
 * Turns positions and elapsed time into three separate cues that share no state: a marker on a
 * screen circle, a voice that dies away, and an object squashed flat. The first two look up a
 * camera or audio source on their own object in OnCreate, and without it the marker stays hidden
 * and the voice does nothing. The third compares distances each frame.
 */
#include "game/creature/presence_cues.h"

#include <glm/geometric.hpp>

#include "game/creature/creature.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/view/camera.h"

namespace ky {

// ---- CreatureRadar ----

void CreatureRadar::OnCreate() {
  mainCamera = gameObject().GetComponent<Camera>();
  radius = static_cast<float>(engine().screen.width) / 4.5f;
}

void CreatureRadar::OnFrame() {
  centerPoint->anchoredPosition = Vec2(0, 0);
  bool show = false;
  const Creature* c = creature->GetComponent<Creature>();
  if (c && c->motion == CreatureMotion::Run && mainCamera) {
    const Vec3 p = mainCamera->WorldToScreenPoint(creature->transform().position());
    // Integer halves of the screen, as the centre pixel.
    const int w = engine().screen.width / 2;
    const int h = engine().screen.height / 2;
    Vec2 v(p.x - static_cast<float>(w), p.y - static_cast<float>(h));
    // Behind the camera the projection comes out mirrored.
    if (p.z < 0) v = -v;
    // On a 1920x1080 screen the radius is about 427, so a creature drawn at (1500, 540) gives v =
    // (540, 0) and the marker sits at (427, 0). In front of the camera and inside the circle, the
    // marker is hidden.
    if (p.z <= 0 || glm::length(v) >= radius) {
      rectTransform->anchoredPosition = Normalized(v) * radius;
      Transform& marker = rectTransform->transform();
      const Vec3 to = centerPoint->transform().position() - marker.position();
      if (glm::length(to) > 1e-5f) marker.SetRotation(LookRotation(to, kUp));
      show = true;
    }
  }
  if (rectTransform->gameObject().activeSelf() != show) rectTransform->gameObject().SetActive(show);
}

// ---- CreatureVoice ----

void CreatureVoice::OnCreate() {
  audioSource = gameObject().GetComponent<AudioSource>();
  if (audioSource) vol = audioSource->volume;
}

void CreatureVoice::OnFrame() {
  if (!audioSource) return;
  const float dt = engine().clock().deltaTime;
  if (!fadeOut) {
    f += dt;
    if (f >= playTime) {
      fadeOut = true;
      // Zeroed here so that the next activation counts a full playTime again.
      f = 0;
    }
    return;
  }
  // The step is a share of the starting volume, so vol 0.8 over 2 s loses 0.4 a second. A
  // fadeOutTime of zero drops it all in one frame.
  audioSource->volume -= fadeOutTime > 0 ? dt * vol / fadeOutTime : vol;
  if (audioSource->volume <= 0) {
    gameObject().SetActive(false);
    fadeOut = false;
    audioSource->volume = vol;
  }
}

// ---- PlaneController ----

void PlaneController::OnFrame() {
  if (!player || !creature) return;
  const Vec3 here = transform().position();
  const float dc = glm::length(creature->transform().position() - here);
  const float dp = glm::length(player->transform().position() - here);
  Vec3 s = transform().localScale();
  // Both distances are measured from this object, not between player and creature. The visible
  // flag is true while the object counts as flattened.
  if (dc >= 1.8f && dp <= _maxDistance) {
    if (!visible) {
      visible = true;
      s.z = 0.001f;
      transform().SetLocalScale(s);
    }
  } else if (visible) {
    visible = false;
    s.z = 1;
    transform().SetLocalScale(s);
  }
}

}  // namespace ky
