// The Animator component plays an AnimatorController's state machine on its
// object and descendants, and the AnimationSystem evaluates every live
// animator once a frame, in the scene's AfterFrame (after the components'
// frame steps and the delayed calls, so parameters set in a frame step are
// seen in the same frame).
//
// One evaluation: (1) the first transition whose conditions pass is taken
// (any-state transitions first; triggers it tests are consumed), entering its
// state at time 0; (2) the state's time advances by dt * speed * the state's
// speed, and the clip's events between the old and new times fire in time
// order (a state's first step includes time 0; a loop fires its end-time and
// time-0 events at each wrap); (3) the clip's channels are written at the new
// time. An event may change the state; the rest of the old clip's events are
// then dropped.
//
// A disabled animator holds its pose and time. When its object is shown
// again, the machine restarts at the entry state with parameters at their
// defaults (the first activation starts it the same way).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/core/component.h"
#include "platform/core/result.h"
#include "platform/core/scene.h"

namespace ky {

class AnimationSystem;
struct AnimatableProperty;

class Animator : public Component {
 public:
  AnimatorController* controller = nullptr;
  float speed = 1;

  // Switches straight to the state and plays it from its beginning.
  void Play(std::string_view stateName);
  // Plays the state from its beginning, blending into it over `seconds`.
  void CrossFade(std::string_view stateName, float seconds);
  // Sets a trigger; it stays set until a transition consumes it.
  void SetTrigger(std::string_view name);
  // Clears a trigger that no transition has consumed yet.
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;

  // True when the current state has this name.
  bool IsInState(std::string_view stateName) const;
  // The current state's name ("" before the first activation).
  std::string_view currentStateName() const;
  // Time in the current state over its clip's length: 0 at its start, 1 at
  // its end; a looping clip counts its passes (2.25 = a quarter into the
  // third). A state without clip reads 1.
  float normalizedTime() const;

  // Resolves channel targets and event receivers; returns what the data asks
  // for that the objects do not have (a missing child path, component,
  // channel or operation). The system checks every animator of a scene when
  // it is loaded and logs each problem once.
  Status Validate();

  // Advances the machine by dt seconds (the AnimationSystem calls it).
  void Evaluate(float dt);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  ~Animator() override;

 private:
  friend class AnimationSystem;
  enum class Channel : std::uint8_t { PosX, PosY, PosZ, EulX, EulY, EulZ, ScaleX, ScaleY, ScaleZ, Active, Prop };
  struct BoundChannel {
    Channel kind;
    GameObject* target;
    Component* component;
    const AnimatableProperty* prop;
    const AnimationCurve* curve;
  };
  struct BoundEvent {
    Component* component;  // nullptr: nothing to call
    const Operation* op;
    OpArg arg;             // converted to what the operation takes
  };
  struct BoundClip {
    std::vector<BoundChannel> channels;  // grouped by target, Euler axes adjacent
    std::vector<BoundEvent> events;      // parallel to the clip's events
  };

  void Bind();
  void EnsureBound() const;
  void Restart();
  void EnterState(int state, float blendSeconds = 0);
  // The bound channel of `clip` driving the same thing as `ch`, or nullptr.
  const BoundChannel* Match(int clip, const BoundChannel& ch) const;
  bool TakeTransition();
  bool ConditionsPass(const AnimatorTransition& t) const;
  void Advance(float delta);
  // Fires events with from < time <= to (from <= time when includeFrom);
  // false when an event changed the state or stopped the animator.
  bool FireRange(float from, float to, bool includeFrom);
  void ApplyPose();
  int Param(std::string_view name, ParamType type, const char* what) const;
  int StateIndex(std::string_view stateName, const char* op);
  bool FirstComplaint(std::string_view name) const;
  // The registered operation wrappers (scene bindings pass a std::string).
  void PlayOp(const std::string& s) { Play(s); }
  void SetTriggerOp(const std::string& s) { SetTrigger(s); }
  void ResetTriggerOp(const std::string& s) { ResetTrigger(s); }
  friend void RegisterAnimComponents(class ComponentRegistry&);

  AnimationSystem* system_ = nullptr;
  const AnimatorController* bound_ = nullptr;
  std::vector<BoundClip> clips_;
  std::vector<std::string> problems_;
  mutable std::vector<float> params_;
  mutable std::vector<std::string> complained_;  // names already logged as unknown
  int state_ = -1;
  float clipTime_ = 0;  // seconds into the clip, within [0, length]
  int loops_ = 0;       // completed passes of a looping clip
  bool fresh_ = true;   // the state's time 0 has not been evaluated yet
  // The state being faded out of (-1: none), its clip time and the fade.
  int fromState_ = -1;
  float fromTime_ = 0;
  float blendTime_ = 0, blendDuration_ = 0;
  bool restartOnEnable_ = true;
  std::uint32_t generation_ = 0;  // bumped on every state change
};

// Evaluates the live animators of a scene in AfterFrame, in the order they
// became live.
class AnimationSystem final : public SceneSystem {
 public:
  explicit AnimationSystem(Scene& scene);
  // Evaluates every live animator by dt.
  void AfterFrame(float dt) override;
  // Binds every animator of the scene, hidden ones too, so that bad data is
  // logged at load rather than when an object is first shown.
  void SceneLoaded() override;

  // Live animators register themselves (OnEnable / OnDisable).
  void Add(Animator* a);
  void Remove(Animator* a);

 private:
  Scene& scene_;
  std::vector<Animator*> live_;
  bool iterating_ = false;
  bool dirty_ = false;
};

}  // namespace ky
