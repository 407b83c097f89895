#include "game/interaction/goishi.h"

#include "game/interaction/fixture_sound.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace ky {

void Goishi::ShowMarkers(bool shown) {
  for (std::size_t i = 0; i < 2; ++i)
    if (GameObject* marker = gameObject().child(i)) marker->SetActive(shown);
}

void Goishi::OnEnable() {
  // Shown again means thrown: no markers until it lands.
  ShowMarkers(false);
}

void Goishi::OnFrame() {
  if (!body) body = gameObject().GetComponent<Rigidbody>();
  if (!body || !body->IsSleeping()) return;
  if (GameObject* marker = gameObject().child(0)) marker->transform().SetRotation(Quat(1, 0, 0, 0));
  ShowMarkers(true);
}

void Goishi::OnCollisionStart(const Collision& /*contact*/) {
  if (!audioSource) audioSource = gameObject().GetComponent<AudioSource>();
  if (!audioSource) return;
  // Unlike the fixtures' sound there is no doubling: the setting scales
  // the stone's own level directly. It is read at every bounce.
  audioSource->volume = vol * SoundEffectVolume(engine());
  if (se) audioSource->PlayOneShot(*se);
}

}  // namespace ky
