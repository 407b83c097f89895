/*
 * Ties text names to the members of the core components: fields that can be set, operations that
 * can be called and values that can be animated. One function does all the registering, and the
 * FieldTraits specialisation before it converts a value for the stick's axes field. The
 * specialisation has to come first, because registering that field relies on it. The names are
 * matched as text, so renaming one here breaks whatever refers to it.
 */
#include "game/core/core_components.h"

#include "game/core/camera_motion.h"
#include "game/core/drag_handler.h"
#include "game/core/joystick.h"
#include "game/core/pause_listener.h"
#include "game/core/pause_script.h"
#include "game/core/player.h"
#include "game/core/sound_effect.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/registry.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"
#include "platform/view/camera.h"

namespace ky {

// The stick's axes: by name ("Both", "Horizontal", "Vertical") or number.
template <>
struct FieldTraits<AxisOptions> {
  static const char* Name() { return "axis options"; }
  // Failure is reported through the returned text. An empty string means success, and `out` is
  // written only then, so a refused value leaves it as it was.
  static std::string Read(const FieldSource& s, AxisOptions& out) {
    // The index found below is cast straight to the enum, so the order has to follow Both = 0,
    // Horizontal = 1, Vertical = 2.
    static constexpr const char* kNames[] = {"Both", "Horizontal", "Vertical"};
    if (s.IsInteger()) {
      double v = s.AsNumber();
      // Checked while still a double, because casting a number too large for an int is undefined.
      // So 2 becomes Vertical, while 3 and -1 are refused.
      if (v < 0 || v > 2) return "expected 0, 1 or 2";
      out = static_cast<AxisOptions>(static_cast<int>(v));
      return {};
    }
    if (!s.IsString()) return "expected one of Both, Horizontal, Vertical";
    std::string v = s.AsString();
    // The match is exact, capitals included: "Vertical" gives 2, "vertical" falls through to the
    // error.
    for (int i = 0; i < 3; ++i)
      if (v == kNames[i]) {
        out = static_cast<AxisOptions>(i);
        return {};
      }
    return "'" + v + "' is not one of Both, Horizontal, Vertical";
  }
};

void RegisterCoreGameComponents(ComponentRegistry& r) {
  r.Register<SoundEffect>("SoundEffect").Field("sounds", &SoundEffect::sounds).Op("Play", &SoundEffect::Play);

  r.Register<PauseScript>("PauseScript")
      .Field("creature", &PauseScript::creature)
      .Field("player", &PauseScript::player)
      .Field("canvas", &PauseScript::canvas)
      .Field("gameUI", &PauseScript::gameUI)
      .Op("PauseButton", &PauseScript::PauseButton)
      .Op("PauseEnd", &PauseScript::PauseEnd);

  // No fields to name: its three events get their subscribers in code, through
  // PointerCallback::Add.
  r.Register<DragHandler>("DragHandler");

  r.Register<Joystick>("Joystick")
      .Field("handleRange", &Joystick::handleRange)
      .Field("deadZone", &Joystick::deadZone)
      .Field("axisOptions", &Joystick::axisOptions)
      .Field("snapX", &Joystick::snapX)
      .Field("snapY", &Joystick::snapY)
      .Field("background", &Joystick::background)
      .Field("handle", &Joystick::handle);
  r.RegisterDerived<FloatingJoystick, Joystick>("FloatingJoystick");

  // Both values go through the setters because these have effects: SetFieldOfView updates the
  // camera and SetShake turns the transform. The getters return the authored values, not what is
  // shown: with the setting at 90, an authored 60 is shown as 90 but still reads back as 60.
  r.Register<CameraMotion>("CameraMotion")
      .Animatable("fieldOfView", [](CameraMotion& m, float v) { m.SetFieldOfView(v); },
                  [](CameraMotion& m) { return m.fieldOfView(); })
      .Animatable("shake", [](CameraMotion& m, float v) { m.SetShake(v); }, [](CameraMotion& m) { return m.shake(); });

  r.Register<Player>("Player")
      .Field("audioSource", &Player::audioSource)
      .Field("audioClips", &Player::audioClips)
      .Field("maxSpeed", &Player::maxSpeed)
      .Field("variableJoystick", &Player::variableJoystick)
      .Field("rb", &Player::rb)
      .Field("_camera", &Player::_camera)
      .Field("_lookController", &Player::_lookController)
      .Field("_angularPerPixel", &Player::_angularPerPixel)
      .Field("sensitiveSlider", &Player::sensitiveSlider)
      .Field("defaultSpeed", &Player::defaultSpeed)
      .Field("runSpeed", &Player::runSpeed)
      .Field("runImage", &Player::runImage)
      .Field("sitSpeed", &Player::sitSpeed)
      .Field("sitImage", &Player::sitImage)
      .Field("defaultHeight", &Player::defaultHeight)
      .Field("sitHeight", &Player::sitHeight)
      .Field("staminaSlider", &Player::staminaSlider)
      .Field("minStamina", &Player::minStamina)
      .Field("staminaUp", &Player::staminaUp)
      .Field("staminaDown", &Player::staminaDown)
      .Field("candyStamina", &Player::candyStamina)
      .Field("ClearTimeText", &Player::ClearTimeText)
      .Op("RunButton", &Player::RunButton)
      .Op("SitButton", &Player::SitButton)
      .Op("RunHold", &Player::RunHold)
      .Op("RunTap", &Player::RunTap)
      .Op("RunTouchDown", &Player::RunTouchDown)
      .Op("RunTouchUp", &Player::RunTouchUp)
      .Op("SitTap", &Player::SitTap)
      .Op("SitTouchDown", &Player::SitTouchDown)
      .Op("SitTouchUp", &Player::SitTouchUp)
      .Op("RunRelease", &Player::RunRelease)
      .Op("SensitiveSlider", &Player::SensitiveSlider)
      .Op("StaminaReset", &Player::StaminaReset)
      .Op("PauseButton", &Player::PauseButton)
      .Op("PauseEnd", &Player::PauseEnd)
      .Op("SetClearTime", &Player::SetClearTime);
}

}  // namespace ky
