/*
 * Plays the exit of a won run as a chain of steps. InteractDoor checks the key, calls Clear to
 * start the chain, then stores the results of ClearRule; OpenDoor, Walk, FadeIn, BlackOut and Text
 * follow, each scheduled by the one before. The store is written in the same call that starts the
 * chain.
 */
#include "game/ending/game_clear.h"

#include <algorithm>

#include "game/core/difficulty.h"
#include "game/core/pause_script.h"
#include "game/core/player.h"
#include "game/core/show.h"
#include "game/ending/end_text.h"
#include "game/interaction/door.h"
#include "game/items/item_manager.h"
#include "game/story/text_message.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/prefs/prefs_store.h"

namespace ky {

namespace {
constexpr int kHard = 2;
// A list shorter than the chain gives a delay of 0 for the steps it lacks.
float Delay(const std::vector<float>& f, std::size_t i) { return i < f.size() ? f[i] : 0.0f; }
}  // namespace

ClearOutcome ClearRule(int storedClear, int difficulty, int trueEndSeen) {
  ClearOutcome o;
  o.clear = storedClear + 1;
  // Uses the count from before this clear: stored 0 gives end 0, 1 gives 1, and 2 or more stays at
  // 2. Hard with the true end seen gives 3 whatever the count.
  o.end = (difficulty == kHard && trueEndSeen > 0) ? 3 : std::min(storedClear, 2);
  return o;
}

void GameClear::OnStart() {
  if (!audioSource) audioSource = gameObject().GetComponent<AudioSource>();
}

void GameClear::InteractDoor() {
  if (cleared_) return;
  ItemManager* items = ItemManager::instance.Get();
  if (!items || !items->key) {
    if (TextMessage* t = TextMessage::instance.Get()) t->Text("鍵がないと開かない。");
    return;
  }
  // Set only once the key is found, so a try without it can be repeated.
  cleared_ = true;
  Clear();
  if (PrefsStore* prefs = engine().Service<PrefsStore>()) {
    const ClearOutcome o =
        ClearRule(prefs->GetInt("Clear", 0), ReadDifficulty(prefs), prefs->GetInt("TRUE END 永遠の化身", 0));
    prefs->SetInt("Clear", o.clear);
    prefs->SetInt("end", o.end);
  }
}

void GameClear::Clear() {
  if (PauseScript* p = PauseScript::instance.Get()) p->PauseButton();
  // Stops at the first component whose type has an "Ending" operation without an argument; one
  // that takes an argument is passed over.
  for (const auto& c : audioVolumeScript->components()) {
    const ComponentType* t = c->type();
    const Operation* op = t ? t->FindOperation("Ending") : nullptr;
    if (op && op->arg == ArgKind::None) {
      op->call(*c, OpArg{});
      break;
    }
  }
  if (audioSource && !clips.empty() && clips[0]) audioSource->PlayOneShot(*clips[0]);
  CallLater("OpenDoor", Delay(f, 0));
  if (Player* p = _player->GetComponent<Player>()) p->SetClearTime();
}

void GameClear::OpenDoor() {
  _player->transform().SetPosition(_clearPos->transform().position());
  _player->transform().SetRotation(_clearPos->transform().rotation());
  Transform& cam = _camera->gameObject().transform();
  cam.SetLocalPosition(cameraLocalPosition);
  cam.SetLocalEulerAngles(Vec3{0, 0, 0});
  doubleDoor->Open();
  CallLater("Walk", Delay(f, 1));
}

void GameClear::Walk() {
  _camera->SetEnabled(true);
  _camera->Play("GameClear");
  if (audioSource && clips.size() > 1 && clips[1]) audioSource->PlayOneShot(*clips[1]);
  CallLater("FadeIn", Delay(f, 2));
}

void GameClear::FadeIn() {
  Show(_BGM, true);
  Show(canvas, true);
  CallLater("BlackOut", 1);
}

void GameClear::BlackOut() {
  // The player camera goes off and the canvas camera on in the same step.
  _camera->gameObject().SetActive(false);
  Show(_canvasCamera, true);
  if (!images.empty()) Show(images[0], true);
  panel->Play("FadeOut");
  CallLater("Text", Delay(f, 3));
}

void GameClear::Text() {
  endText->Text();
}

}  // namespace ky
