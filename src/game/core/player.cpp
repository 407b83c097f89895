#include "game/core/player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/core/candy_supply.h"
#include "game/core/difficulty.h"
#include "game/core/drag_handler.h"
#include "game/core/joystick.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/input/virtual_input.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_text.h"
#include "platform/view/camera.h"

namespace ky {

InstanceSlot<CandySupply> CandySupply::instance;

namespace {
constexpr float kSitStep = 0.07f;    // camera drop per frame while seated
constexpr float kStandStep = 0.1f;   // camera rise per frame while standing
constexpr float kActiveAlpha = 1.0f;
constexpr float kInactiveAlpha = 0.3f;
}  // namespace

void Player::OnCreate() {
  if (_lookController) {
    _lookController->OnBeginDragEvent.Add([this](const PointerEventData& e) { OnBeginDragLook(e); });
    _lookController->OnDragEvent.Add([this](const PointerEventData& e) { OnDragLook(e); });
  }
  if (runImage) color_ = runImage->color;
  if (_camera) cameraHeight_ = _camera->transform().localPosition();
  PrefsStore* prefs = engine().Service<PrefsStore>();
  OnOptionChanged("sensitive");
  OnOptionChanged("invertY");
  OnOptionChanged("headBob");
  if (ReadDifficulty(prefs) == 0) {
    staminaUp *= 2;
    staminaDown *= 0.3f;
  }
}

void Player::SensitiveSlider() {
  if (sensitiveSlider) SetOption(engine(), "sensitive", sensitiveSlider->value());
}

void Player::OnOptionChanged(std::string_view key) {
  if (key == "sensitive") {
    const float v = OptionValue(engine(), "sensitive");
    sensitive_ = v * 4 + 0.5f;
    if (sensitiveSlider) sensitiveSlider->SetValueWithoutNotify(v);
  } else if (key == "invertY") {
    invertY_ = OptionChoice(engine(), "invertY") == 1;
  } else if (key == "headBob") {
    headBob_ = OptionValue(engine(), "headBob");
  }
}

void Player::OnFrame() {
  // A crouch held by its key ends when the key lets go, paused or not.
  if (sitHeld_) {
    const VirtualInput* in = engine().Service<VirtualInput>();
    if (!in || !in->Held(VirtualInput::kCrouch)) {
      sitHeld_ = false;
      if (sit_ && !pause_) SitButton();
    }
  }
  if (pause_) return;
  clearTime += scene().clock().deltaTime;
  MoveUpdate();
  StaminaUpdate();
  PadLook();
  HeadBob();
  if (_camera) {
    Transform& cam = _camera->transform();
    // The height as the crouch left it, without this frame's bob.
    float y = cam.localPosition().y - bob_;
    if (sit_) {
      if (y > sitHeight)
        cameraHeight_.y -= kSitStep;
      else
        cameraHeight_.y = sitHeight;
    } else {
      if (y < defaultHeight)
        cameraHeight_.y += kStandStep;
      else
        cameraHeight_.y = defaultHeight;
    }
    cam.SetLocalPosition(cameraHeight_ + Vec3(0, bobOffset(), 0));
    bob_ = bobOffset();
  }
}

void Player::HeadBob() {
  // A dip with each step, deeper and quicker at a run, easing in and out
  // as the walk starts and stops; the setting scales it down to nothing.
  constexpr float kWalkDip = 0.025f, kRunDip = 0.04f;  // metres
  constexpr float kWalkSteps = 1.8f, kRunSteps = 2.6f;  // per second
  constexpr float kEase = 0.15f;                        // metres per second
  const float dt = scene().clock().deltaTime;
  const float want = move_ && !sit_ ? (run_ ? kRunDip : kWalkDip) * headBob_ : 0.0f;
  bobDepth_ += std::clamp(want - bobDepth_, -kEase * dt, kEase * dt);
  if (bobDepth_ <= 0) {
    bobPhase_ = 0;
    return;
  }
  bobPhase_ += dt * (run_ ? kRunSteps : kWalkSteps);
  bobPhase_ -= std::floor(bobPhase_);
}

float Player::bobOffset() const { return bobDepth_ * (std::cos(6.2831853f * bobPhase_) - 1) * 0.5f; }

void Player::MoveUpdate() {
  float h = variableJoystick ? variableJoystick->Horizontal() : 0.0f;
  float v = variableJoystick ? variableJoystick->Vertical() : 0.0f;
  Vec3 d = transform().forward() * v + transform().right() * h;
  if (glm::dot(d, d) < 1e-10f) {
    if (move_) {
      move_ = false;
      StopFootsteps();
    }
    if (rb) rb->SetVelocity({0, 0, 0});
    if (run_) RunButton();  // standing still ends a run
    return;
  }
  if (!move_) {
    move_ = true;
    if (!sit_) StartFootsteps();
  }
  // A held run key starts the run once the player moves; asked only while
  // the stamina allows it, so a refused request does not stand a seated
  // player up or restart the footsteps every frame.
  if (runHeld_ && !run_ && Stamina() > minStamina) RunButton();
  if (rb) rb->SetVelocity(d * maxSpeed);
}

bool Player::Holds(const char* touchKey, const char* keysKey, const char* padKey, bool touch, int button) const {
  const VirtualInput* in = engine().Service<VirtualInput>();
  const char* key = touch ? touchKey
                    : in && in->pressedBy(static_cast<VirtualInput::Button>(button)) == VirtualInput::Device::Pad
                        ? padKey
                        : keysKey;
  return OptionChoice(engine(), key) == 0;
}

void Player::RunHold() {
  if (!Holds("runTouch", "runKeys", "runPad", false, VirtualInput::kRun)) {
    RunButton();
    return;
  }
  runHeld_ = true;
  if (move_ && !run_) RunButton();
}

void Player::RunRelease() {
  if (!runHeld_) return;  // a toggled run goes on
  runHeld_ = false;
  if (run_) RunButton();
}

void Player::RunTap() {
  if (!Holds("runTouch", "runKeys", "runPad", true, VirtualInput::kRun)) RunButton();
}

void Player::RunTouchDown() {
  if (!Holds("runTouch", "runKeys", "runPad", true, VirtualInput::kRun)) return;
  runHeld_ = true;
  if (move_ && !run_) RunButton();
}

void Player::RunTouchUp() { RunRelease(); }

void Player::SitTap() {
  // The crouch key presses the on-screen control: a press from it this
  // frame is the key's, anything else a tap.
  const VirtualInput* in = engine().Service<VirtualInput>();
  const bool byKey = in && in->Pressed(VirtualInput::kCrouch);
  if (byKey && Holds("crouchTouch", "crouchKeys", "crouchPad", false, VirtualInput::kCrouch)) {
    if (!sit_) SitButton();
    sitHeld_ = true;
    return;
  }
  if (byKey || !Holds("crouchTouch", "crouchKeys", "crouchPad", true, VirtualInput::kCrouch)) SitButton();
}

void Player::SitTouchDown() {
  if (!Holds("crouchTouch", "crouchKeys", "crouchPad", true, VirtualInput::kCrouch)) return;
  if (!sit_) SitButton();
  touchSitHeld_ = true;
}

void Player::SitTouchUp() {
  if (!touchSitHeld_) return;
  touchSitHeld_ = false;
  if (sit_) SitButton();
}

void Player::RunButton() {
  bool wasSitting = sit_;
  SitReset();
  if (run_) {
    RunReset();
    maxSpeed = defaultSpeed;
    return;
  }
  if (Stamina() <= minStamina) {
    // The request already stood the player up; standing means walking speed.
    if (wasSitting) maxSpeed = defaultSpeed;
    return;
  }
  if (audioSource && audioClips.size() > 1) audioSource->clip = audioClips[1];
  if (move_) StartFootsteps();
  run_ = true;
  color_.a = kActiveAlpha;
  if (runImage) runImage->color = color_;
  maxSpeed = runSpeed;
}

void Player::SitButton() {
  RunReset();
  if (sit_) {
    SitReset();
    maxSpeed = defaultSpeed;
    return;
  }
  StopFootsteps();
  sit_ = true;
  color_.a = kActiveAlpha;
  if (sitImage) sitImage->color = color_;
  maxSpeed = sitSpeed;
}

void Player::RunReset() {
  if (audioSource && !audioClips.empty()) audioSource->clip = audioClips[0];
  if (move_) StartFootsteps();
  run_ = false;
  color_.a = kInactiveAlpha;
  if (runImage) runImage->color = color_;
}

void Player::SitReset() {
  if (move_) StartFootsteps();
  sit_ = false;
  color_.a = kInactiveAlpha;
  if (sitImage) sitImage->color = color_;
}

void Player::StaminaUpdate() {
  if (!staminaSlider) return;
  float dt = scene().clock().deltaTime;
  if (!run_) {
    if (Stamina() >= 1)
      staminaSlider->gameObject().SetActive(false);
    else
      SetStamina(Stamina() + staminaUp * dt);
    return;
  }
  staminaSlider->gameObject().SetActive(true);
  SetStamina(Stamina() - staminaDown * dt);
  if (Stamina() <= 0) {
    CandySupply* candy = CandySupply::instance.Get();
    if (candy && candy->EatCandy()) {
      SetStamina(Stamina() + candyStamina);
    } else {
      runHeld_ = false;  // out of breath: the key must be pressed again
      RunButton();
    }
  }
}

void Player::StaminaReset() { SetStamina(1); }

float Player::Stamina() const { return staminaSlider ? staminaSlider->value() : 0.0f; }
void Player::SetStamina(float v) {
  if (staminaSlider) staminaSlider->SetValue(v);
}

void Player::OnBeginDragLook(const PointerEventData& e) {
  if (pause_ || !_lookController) return;
  lookPointerPosPre_ = _lookController->GetPositionOnCanvas(e.position);
}

void Player::OnDragLook(const PointerEventData& e) {
  if (pause_ || !_lookController) return;
  Vec2 p = _lookController->GetPositionOnCanvas(e.position);
  LookRotate({-(p.y - lookPointerPosPre_.y) * sensitive_, (p.x - lookPointerPosPre_.x) * sensitive_});
  lookPointerPosPre_ = p;
}

void Player::PadLook() {
  // A gamepad's right stick turns the view as a drag would, at a fixed rate
  // in canvas units per second scaled by the same sensitivity.
  constexpr float kPadLookUnitsPerSecond = 600;
  const VirtualInput* pad = engine().Service<VirtualInput>();
  if (!pad) return;
  Vec2 l = pad->look();
  if (l == Vec2{0, 0}) return;
  float step = kPadLookUnitsPerSecond * scene().clock().deltaTime * sensitive_;
  LookRotate({-l.y * step, l.x * step});
}

void Player::LookRotate(Vec2 angles) {
  Transform& body = transform();
  Vec3 e = body.localEulerAngles();
  e.y += angles.y * _angularPerPixel;
  body.SetLocalEulerAngles(e);
  if (!_camera) return;
  Transform& cam = _camera->transform();
  Vec3 c = cam.localEulerAngles();
  // Held within 89 degrees above and below the horizon. The tilt is taken
  // as a signed angle before the drag is added, so one fast flick of more
  // than half a turn stops at the limit instead of wrapping past it.
  float x = (c.x > 180 ? c.x - 360 : c.x) + (invertY_ ? -angles.x : angles.x) * _angularPerPixel;
  if (x > 89) x = 89;
  if (x < -89) x = -89;
  cam.SetLocalEulerAngles({x, c.y, c.z});
}

void Player::PauseButton() {
  if (variableJoystick) variableJoystick->PauseButton();
  if (rb) rb->SetVelocity({0, 0, 0});
  move_ = false;
  StopFootsteps();
  pause_ = true;
}

void Player::PauseEnd() { pause_ = false; }

void Player::SetClearTime() {
  int m = static_cast<int>(std::floor(clearTime / 60));
  int s = static_cast<int>(std::floor(clearTime - static_cast<float>(m) * 60));
  if (ClearTimeText) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d", m, s);
    ClearTimeText->text = buf;
  }
  // Whole seconds, but never 0: the store reads 0 as "no time yet", and a
  // run cleared within its first second is a time all the same.
  int t = std::max(1, static_cast<int>(std::floor(clearTime)));
  if (PrefsStore* prefs = engine().Service<PrefsStore>()) {
    int best = prefs->GetInt("ClearTime", 0);
    if (best == 0 || best > t) prefs->SetInt("ClearTime", t);
  }
}

void Player::StartFootsteps() {
  if (audioSource) audioSource->Play();
}
void Player::StopFootsteps() {
  if (audioSource) audioSource->Stop();
}

}  // namespace ky
