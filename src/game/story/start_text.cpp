#include "game/story/start_text.h"

#include "game/core/camera_motion.h"
#include "game/core/pause_script.h"
#include "game/core/show.h"
#include "game/core/sound_effect.h"
#include "game/story/fade.h"
#include "game/story/text_manager.h"
#include "game/story/zarn_localization_script.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_text.h"
#include "platform/view/camera.h"

namespace ky {

namespace {
constexpr int kLines = 15;
constexpr int kPickupSound = 4;

void EndPause() {
  if (PauseScript* p = PauseScript::instance.Get()) p->PauseEnd();
}
}  // namespace

StartText::StartText()
    : start{
          "……う、ん……。\nいつの間にか、眠っていたのか。",
          "頭がぼんやりする。\nどうしてこんな所にいるんだろう。",
          "……寒い。",
          "窓の外は真っ暗だ。\nもう夜になっている。",
          "ここは……どこかの施設か？",
          "ずいぶん古い建物だ。\n長いあいだ、誰も使っていないみたいだ。",
          "明かりもほとんど点いていない。",
          "誰か、いませんか……？",
          "……返事はない。",
          "とにかく、ここから出よう。\n出口を探さないと。",
          "なんだか、嫌な感じがする。\n急いだほうがよさそうだ。",
          "……ん？\nあれは……箱？",
          "見たことのない箱だ。\n何かの役に立つかもしれない。\n持っていこう。",
          "謎の箱を手に入れた。",
          "拾ったアイテムは、メニューを開いてITEMから確認できます。",
      },
      caption("しばらく辺りを歩き回った……") {}

void StartText::Type(int line) {
  if (line >= 0 && line < static_cast<int>(start.size())) {
    textManager->Claim(*this, "Text");
    textManager->SetText(start[line]);
  }
}

void StartText::Text() {
  if (n > kLines) {
    RotationReset();
    Show(skipButton, false);
    Show(box, false);
    n = 0;
    EndOpening();
    return;
  }
  if (n == 0) Show(skipButton, true);
  if (n == 2) {
    textManager->Slow();
    Type(2);
  } else if (n == 3) {
    textManager->SlowReset();
    Type(3);
  } else if (n <= 10) {
    Type(n);
  }
  if (n == 11) {
    if (!caption.empty())
      if (auto* t = fadeText->gameObject().GetComponent<ky::Text>()) t->text = ZarnLocalizationScript::GetText(caption);
    fadePanel->FadeIn();
    fadeText->FadeIn();
  }
  if (n == 12) {
    Show(box, true);
    Show(box2, false);
    Show(skipButton, true);
  }
  if (n == 14) {
    if (soundEffect) soundEffect->Play(kPickupSound);
    // The opening's last two lines are notices (the box got, where items
    // are kept) read over the pickup sound, so they type without the voice.
    textManager->ChangeSound(-1);
  }
  if (n >= 12) Type(n - 1);
  n += 1;
}

void StartText::EndOpening() {
  // What the box says later (the rings, the key) is the player's own
  // thoughts again, in the voice the monologue had.
  textManager->ChangeSound(0);
  EndPause();
}

void StartText::RotationReset() {
  Transform& cam = _cam->transform();
  const Vec3 e = cam.localEulerAngles();
  if (Transform* body = cam.parent()) body->Rotate(Vec3{0, e.y, 0});
  cam.SetLocalEulerAngles(Vec3{e.x, 0, e.z});
}

void StartText::PlayBoxAnimation() {
  if (n != 12) return;
  Animator* camAnimator = _cam->GetComponent<Animator>();
  if (!camAnimator || (camAnimator->enabled() && camAnimator->IsInState("GameStart2"))) return;
  camAnimator->SetEnabled(true);
  camAnimator->Play("GameStart2");
}

void StartText::OnCreate() {
  camRestPosition_ = _cam->transform().localPosition();
  camRestRotation_ = _cam->transform().localRotation();
  if (Camera* c = _cam->GetComponent<Camera>()) camRestFov_ = c->fieldOfView;
}

void StartText::SkipOpening() {
  if (skipped_) return;
  if (Animator* camAnimator = _cam->GetComponent<Animator>()) camAnimator->SetEnabled(false);
  // Skipped in its first seconds, the wake-up would leave the player on the
  // floor staring at the ceiling: stand them up as the wake-up would.
  _cam->transform().SetLocalPosition(camRestPosition_);
  _cam->transform().SetLocalRotation(camRestRotation_);
  // The player's own field of view, where the settings shape it.
  if (auto* motion = _cam->GetComponent<CameraMotion>())
    motion->SetFieldOfView(CameraMotion::kAuthoredFieldOfView);
  else if (Camera* c = _cam->GetComponent<Camera>(); c && camRestFov_ > 0)
    c->fieldOfView = camRestFov_;
  RotationReset();
  textManager->BackText();
  textManager->SlowReset();
  fadePanel->gameObject().SetActive(false);
  fadeText->gameObject().SetActive(false);
  Show(skipButton, false);
  Show(box, false);
  Show(box2, false);
  skipped_ = true;
  n = 0;
  EndOpening();
}

void StartText::StartSkip() {
  Animator* camAnimator = _cam->GetComponent<Animator>();
  if (camAnimator) camAnimator->SetEnabled(false);
  RotationReset();
  textManager->BackText();
  fadePanel->gameObject().SetActive(false);
  if (n <= 12) {
    // Still in the monologue: straight to the box animation, whose event
    // resumes the sequence at the box step.
    Show(skipButton, false);
    n = 12;
    if (camAnimator) {
      camAnimator->SetEnabled(true);
      camAnimator->Play("GameStart2");
    }
  } else if (n <= 14) {
    n = 14;
    Text();
  } else {
    Show(skipButton, false);
    Show(box, false);
    Show(box2, false);
    EndOpening();
    n = 0;
  }
}

}  // namespace ky
