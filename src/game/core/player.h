// The first-person body: walks with the on-screen stick, looks by dragging
// on the look area, toggles run and sit, spends stamina while running and
// times the run for the best clear time. Attached to the physics body; the
// camera is a child whose height drops while seated. Does nothing while
// paused.
#pragma once
#include <vector>

#include "game/core/options.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/pointer_events.h"

namespace ky {

class AudioClip;
class AudioSource;
class Camera;
class DragHandler;
class FloatingJoystick;
class Image;
class Rigidbody;
class Slider;
class Text;

class Player : public Component, public OptionListener {
 public:
  // Scene-set values.
  AudioSource* audioSource = nullptr;     // footstep loop
  std::vector<AudioClip*> audioClips;     // [0] walking, [1] running
  float maxSpeed = 0;                     // current speed, rewritten by the toggles
  FloatingJoystick* variableJoystick = nullptr;
  Rigidbody* rb = nullptr;
  Camera* _camera = nullptr;
  DragHandler* _lookController = nullptr;
  float _angularPerPixel = 1;             // degrees per canvas unit of drag
  Slider* sensitiveSlider = nullptr;
  float defaultSpeed = 0;
  float runSpeed = 0;
  Image* runImage = nullptr;
  float sitSpeed = 0;
  Image* sitImage = nullptr;
  float defaultHeight = 0;                // standing camera height (local y)
  float sitHeight = 0;                    // seated camera height (local y)
  Slider* staminaSlider = nullptr;        // holds the stamina itself, 0-1
  float minStamina = 0;
  float staminaUp = 0;                    // per second while not running
  float staminaDown = 0;                  // per second while running
  float candyStamina = 0;
  Text* ClearTimeText = nullptr;

  // Bound to the on-screen controls.
  void RunButton();
  void SitButton();
  // Run and crouch, held or toggled, as the player set each for the touch
  // screen, the keys and the gamepad ("runTouch", "runKeys", "runPad",
  // "crouchTouch", ...: 0 hold, 1 toggle). The on-screen controls: a tap
  // (RunTap, SitTap) toggles; set to hold, a finger held on the control
  // (its pointer trigger: ...TouchDown, ...TouchUp) runs or crouches.
  void RunTap();
  void RunTouchDown();
  void RunTouchUp();
  void SitTap();
  void SitTouchDown();
  void SitTouchUp();
  // The run key held and let go: set to hold, a run lasts while the key is
  // held and the player moves, in whichever order they start; set to
  // toggle, each press starts or ends a run.
  void RunHold();
  void RunRelease();
  void SensitiveSlider();
  void StaminaReset();
  // The pause protocol's hooks.
  void PauseButton();
  void PauseEnd();
  // Called once by the clear: shows the run's time, records the best time.
  void SetClearTime();

  void MoveUpdate();

  // Runtime state.
  bool paused() const { return pause_; }
  bool moving() const { return move_; }
  bool running() const { return run_; }
  bool sitting() const { return sit_; }
  float sensitive() const { return sensitive_; }
  // Seconds of unpaused play in this run.
  float clearTime = 0;

  void OnCreate() override;
  void OnFrame() override;
  // The look's sensitivity and direction follow the settings at once, in
  // the middle of a run too.
  void OnOptionChanged(std::string_view key) override;
  bool invertY() const { return invertY_; }
  // The head's dip this frame (metres, 0 or below), from the walk and the
  // head-bob setting.
  float bobOffset() const;

 private:
  void OnBeginDragLook(const PointerEventData& e);
  void OnDragLook(const PointerEventData& e);
  void LookRotate(Vec2 angles);
  // Turns the view by the gamepad's right stick, if there is one.
  void PadLook();
  void RunReset();
  void SitReset();
  void StaminaUpdate();
  void StartFootsteps();
  void StopFootsteps();
  float Stamina() const;
  void SetStamina(float v);

  bool pause_ = true;
  Vec2 lookPointerPosPre_{0, 0};
  float sensitive_ = 1.5f;
  bool invertY_ = false;
  void HeadBob();
  float headBob_ = 1;     // the setting, 0-1
  float bobDepth_ = 0;    // metres, eased towards the walk's depth
  float bobPhase_ = 0;    // 0-1 through a step
  float bob_ = 0;         // the dip put on the camera last
  bool move_ = false;
  bool run_ = false;
  bool runHeld_ = false;  // the run key is held (RunHold without RunRelease)
  bool sitHeld_ = false;  // crouched by a held key, button or finger: up when it lets go
  bool touchSitHeld_ = false;
  // True when the run (crouch) is set to hold for the device that pressed.
  bool Holds(const char* touchKey, const char* keysKey, const char* padKey, bool touch, int button) const;
  bool sit_ = false;
  Color color_{1, 1, 1, 1};
  Vec3 cameraHeight_{0, 0, 0};
};

}  // namespace ky
