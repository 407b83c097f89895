// Device vibration: a phone's vibrator, on desktop a gamepad's rumble. The
// base class is the "none" device: it only remembers the last request, so
// headless runs and tests can see what the game asked for.
#pragma once
#include <memory>

namespace ky {

class Vibration {
 public:
  virtual ~Vibration() = default;
  // Vibrates for `milliseconds` (nothing for 0 or less).
  virtual void Vibrate(int milliseconds) {
    if (milliseconds > 0) {
      lastMilliseconds_ = milliseconds;
      ++requests_;
    }
  }
  // Whether the device can vibrate at all. The recording device says yes
  // unless told otherwise, so tests see every request the game makes.
  virtual bool CanVibrate() const { return canVibrate_; }
  void SetCanVibrate(bool can) { canVibrate_ = can; }
  // The length of the last request, and how many there were.
  int lastMilliseconds() const { return lastMilliseconds_; }
  int requests() const { return requests_; }

 private:
  int lastMilliseconds_ = 0;
  int requests_ = 0;
  bool canVibrate_ = true;
};

// Rumbles every open game controller (or a joystick's haptic device) through
// SDL; does nothing where there is none.
std::unique_ptr<Vibration> MakeSdlVibration();

}  // namespace ky
