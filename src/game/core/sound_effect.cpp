#include "game/core/sound_effect.h"

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"

namespace ky {

void SoundEffect::OnCreate() { source_ = gameObject().GetComponent<AudioSource>(); }

void SoundEffect::Play(int n) {
  if (!source_) source_ = gameObject().GetComponent<AudioSource>();
  // A clip number the list does not hold plays nothing rather than reading
  // past the list.
  if (!source_ || n < 0 || static_cast<std::size_t>(n) >= sounds.size() || !sounds[n]) return;
  source_->PlayOneShot(*sounds[n]);
}

}  // namespace ky
