#include "game/ending/finale.h"

#include <cmath>

#include "game/ending/end_text.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/device/vibration.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/rect_transform.h"

namespace ky {

// ---- UkiwaBreakButton ----

void UkiwaBreakButton::OnButtonDown() {
  lr = false;
  push = true;
}

void UkiwaBreakButton::OnButtonUp() {
  push = false;
  endText->UkiwaEndDrag();
  ukiwa->anchoredPosition = Vec2{0, 0};
}

void UkiwaBreakButton::OnFrame() {
  if (!push) return;
  endText->UkiwaDrag();
  // Broken: the ring stops shaking where it is, whether or not the
  // release ever reaches this (by then hidden) button.
  if (endText->ukiwaBroken()) {
    push = false;
    return;
  }
  const float d = speed * engine().clock().deltaTime;
  Vec2& p = ukiwa->anchoredPosition;
  p.x += lr ? -d : d;
  // The side it passed decides where it goes next, and it stops at the
  // edge: a long frame that overshoots turns it once, with one buzz, rather
  // than flipping it back and forth beyond the edge.
  if (p.x > wid && !lr) {
    p.x = wid;
    lr = true;
    ukiwaBreak->Vibrate();
  } else if (p.x < -wid && lr) {
    p.x = -wid;
    lr = false;
    ukiwaBreak->Vibrate();
  }
}

// ---- UkiwaBreak ----

void UkiwaBreak::OnCreate() {
  rigidBodies.clear();
  gameObject().GetComponentsInChildren(rigidBodies, true);
}

void UkiwaBreak::AnimationEnd() {
  if (auto* a = gameObject().GetComponent<Animator>()) a->SetEnabled(false);
  const Vec3 centre = transform().position() + explodeVel;
  for (Rigidbody* rb : rigidBodies) {
    if (!rb) continue;
    rb->useGravity = useGravity;
    rb->AddExplosionForce(explodeForce, centre, explodeRange);
  }
}

void UkiwaBreak::BreakSound() {
  if (auto* s = gameObject().GetComponent<AudioSource>()) s->Play();
}

void UkiwaBreak::Vibrate() { VibrationMng::ShortVibration(engine()); }

// ---- VibrationMng ----

void VibrationMng::ShortVibration(Engine& engine) {
  Vibration* v = engine.Service<Vibration>();
  if (v && v->CanVibrate()) Vibrate(engine, 3);
}

void VibrationMng::Vibrate(Engine& engine, std::int64_t milliseconds) {
  // One service stands for both the vibrator and the device's own
  // vibration, so a long request is made once, not twice.
  if (Vibration* v = engine.Service<Vibration>()) v->Vibrate(static_cast<int>(milliseconds));
}

// ---- TrueEndAnimation ----

void TrueEndAnimation::OnCreate() {
  rectTransform = gameObject().GetComponent<RectTransform>();
  const Vec3 s = transform().localScale();
  scale = Vec2{s.x, s.y};
}

void TrueEndAnimation::OnFrame() {
  if (panel) return;
  const float dt = engine().clock().deltaTime;
  const Vec3 s = transform().localScale();
  scale = Vec2{s.x + 0.2f * dt, s.y + 0.2f * dt};
  transform().SetLocalScale(Vec3{scale.x, scale.y, 0});
}

void TrueEndAnimation::Ani() {
  if (final) {
    final = false;
    if (auto* a = gameObject().GetComponent<Animator>()) a->SetEnabled(false);
    CallLater("Ani", 1);
    CallLater("End", 3);
  } else {
    image->SetActive(true);
  }
}

void TrueEndAnimation::End() { gameObject().SetActive(false); }

void TrueEndAnimation::WhiteOut() {
  if (final) endText->Text();
}

void NoiseCue::Noise() {
  endText->Noise();
}
void NoiseCue::NoiseStop() {
  endText->NoiseStop();
}

}  // namespace ky
