// The on-screen stick the player walks with. The pointer's offset from the
// background's centre becomes the input; any deflection beyond the dead
// zone gives a unit vector (the player always walks at full speed) and puts
// the handle on the rim. Pausing centres the stick and clears its input.
#pragma once
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/pointer_events.h"

namespace ky {

class Camera;
class Canvas;
class RectTransform;

enum class AxisOptions : std::uint8_t { Both = 0, Horizontal = 1, Vertical = 2 };

class Joystick : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
 public:
  // Scene-set values.
  float handleRange = 1;   // handle travel, in background radii
  float deadZone = 0.2f;   // input length at or below which the input is zero
  AxisOptions axisOptions = AxisOptions::Both;
  bool snapX = false, snapY = false;
  RectTransform* background = nullptr;
  RectTransform* handle = nullptr;

  float Horizontal() const;
  float Vertical() const;
  Vec2 Direction() const { return {Horizontal(), Vertical()}; }
  float HandleRange() const { return handleRange; }
  void SetHandleRange(float v);
  float DeadZone() const { return deadZone; }
  void SetDeadZone(float v);
  // The raw input, before snapping.
  Vec2 input() const { return input_; }

  void OnStart() override;
  // Desktop keys and a gamepad's left stick push the same stick (through the
  // same shaping) whenever no finger holds it.
  void OnFrame() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) final;
  // Every move counts: the press already set the input.
  bool UseDragThreshold() const override { return false; }
  void OnPointerUp(const PointerEventData& e) override;
  // Releases the stick. Keys (or a gamepad stick) still held then move
  // nothing once play resumes: the stick waits until they are let go.
  void PauseButton();

 protected:
  // Final shaping of the input; the base ignores radius and camera.
  virtual void HandleInput(float magnitude, Vec2 normalised, Vec2 radius, const Camera* cam);
  // A screen point as an anchored position inside the own rectangle.
  Vec2 ScreenPointToAnchoredPosition(Vec2 screenPosition);
  void Release();

  Vec2 input_{0, 0};
  bool pointerHeld_ = false;  // a finger or the mouse holds the stick
  bool keysHeld_ = false;     // the keys or a gamepad push it
  // Since a pause (and from the start: a run begins paused), until the keys
  // are let go.
  bool keysReleaseAwaited_ = true;
  RectTransform* baseRect_ = nullptr;
  Canvas* canvas_ = nullptr;
  const Camera* cam_ = nullptr;

 private:
  void FormatInput();
  // The input from a stick offset in background radii, and the handle.
  void ApplyOffset(Vec2 offset, Vec2 radius);
  float SnapFloat(float value, AxisOptions snapAxis) const;
};

// The stick the game uses: opaque while touched, faint otherwise.
class FloatingJoystick : public Joystick {
 public:
  Color backgroundColor{1, 1, 1, 0.25f};
  Color handleColor{1, 1, 1, 0.25f};

  void OnStart() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  // Fades the stick, then releases it.
  void PauseButton();

 private:
  void Recolor(float alpha);
};

}  // namespace ky
