/*
 * Each frame adds a share of the fade to the cover's alpha and takes the same share off the music,
 * starting from what OnEnable captured.
 */
#include "game/title/start_black_out.h"

#include <algorithm>

#include "game/title/title_script.h"
#include "platform/audio/audio_source.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/graphic.h"

namespace ky {

void StartBlackOut::OnEnable() {
  image_ = gameObject().GetComponent<Image>();
  color_ = image_ ? image_->color : Color{0, 0, 0, 1};
  color_.a = 0;
  if (image_) image_->color = color_;
  vol_ = _BGM ? _BGM->volume : 0;
}

void StartBlackOut::OnFrame() {
  const float dt = engine().clock().deltaTime;
  const float seconds = fadeIn > 0 ? fadeIn : 1e-3f;
  color_.a += dt / seconds;
  if (image_) image_->color = color_;
  if (color_.a >= 1) titleScript->StartButton();
  // The step scales with the starting volume: from 0.8 with fadeIn 2, a 0.1 second frame takes off
  // 0.04.
  if (_BGM) _BGM->volume = std::max(0.0f, _BGM->volume - dt * vol_ / seconds);
}

}  // namespace ky
