// Vibration backend on SDL2: game controller rumble, falling back to the
// haptic rumble of a plain joystick. Needs SDL's game controller and haptic
// subsystems initialised by the window loop; without devices it is a no-op.
// In a phone's browser the phone itself vibrates, through navigator.vibrate.
#include <SDL2/SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten/em_asm.h>
#include <emscripten/html5.h>
#endif

#include "platform/device/vibration.h"

namespace ky {

namespace {
class SdlVibration final : public Vibration {
 public:
  ~SdlVibration() override {
    if (haptic_) SDL_HapticClose(haptic_);
  }
  // A game controller or a haptic device is open to rumble; in a browser
  // that lets a page vibrate the phone (navigator.vibrate), the phone.
  bool CanVibrate() const override {
#ifdef __EMSCRIPTEN__
    if (EM_ASM_INT({ return typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function' ? 1 : 0; }))
      return true;
#endif
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) return false;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i))) return true;
    return SDL_WasInit(SDL_INIT_HAPTIC) && SDL_NumHaptics() > 0;
  }
  void Vibrate(int ms) override {
    Vibration::Vibrate(ms);
#ifdef __EMSCRIPTEN__
    // In a phone's browser the phone itself vibrates, where the browser
    // lets a page do it (Android's do; others ignore the request).
    if (ms > 0) emscripten_vibrate(ms);
#endif
    if (ms <= 0 || !SDL_WasInit(SDL_INIT_JOYSTICK)) return;
    bool rumbled = false;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      SDL_GameController* c = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
      if (c && SDL_GameControllerRumble(c, 0xC000, 0xC000, static_cast<Uint32>(ms)) == 0) rumbled = true;
    }
    if (rumbled || !SDL_WasInit(SDL_INIT_HAPTIC)) return;
    if (!haptic_ && SDL_NumHaptics() > 0) {
      haptic_ = SDL_HapticOpen(0);
      if (haptic_ && SDL_HapticRumbleInit(haptic_) != 0) {
        SDL_HapticClose(haptic_);
        haptic_ = nullptr;
      }
    }
    if (haptic_) SDL_HapticRumblePlay(haptic_, 0.75f, static_cast<Uint32>(ms));
  }

 private:
  SDL_Haptic* haptic_ = nullptr;
};
}  // namespace

std::unique_ptr<Vibration> MakeSdlVibration() { return std::make_unique<SdlVibration>(); }

}  // namespace ky
