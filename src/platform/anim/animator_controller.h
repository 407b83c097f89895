// Animation state machines as data: clips of keyframed float channels with
// timed events, states that play a clip, parameters (triggers, bools, floats,
// ints) and the transitions between states. A controller is an asset of kind
// "animator", shared by every Animator that names it; it holds no per-object
// state. Controllers come from the scene's "assets" section (see
// ReadAnimatorController for the format) or are built in code.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/registry.h"
#include "platform/core/result.h"

namespace ky {

// One key of a curve: the channel's value at a clip time in seconds.
struct Keyframe {
  float time = 0;
  float value = 0;
};

// A float channel of one object, driven by keys. `path` is a slash-separated
// path from the animated object ("" for the object itself). With an empty
// `component`, `property` is an object channel: localPosition.x/y/z,
// localEulerAngles.x/y/z, localScale.x/y/z or active. Otherwise it names an
// animatable channel of that component type ("color.a", ...).
struct AnimationCurve {
  std::string path;
  std::string component;
  std::string property;
  // Step curves hold each key's value until the next key (bools such as
  // active); others interpolate linearly.
  bool step = false;
  std::vector<Keyframe> keys;  // sorted by time

  // The value at `time`: the first key's before it, the last key's after it.
  float Evaluate(float time) const;
};

// A call made when a clip's playback passes `time`: the operation `op` of the
// first component on the animated object that has it, with an optional
// argument (an int, a float or a string).
struct AnimationEvent {
  float time = 0;
  std::string op;
  OpArg arg;
};

struct AnimationClip {
  std::string name;
  float length = 0;  // seconds; the last key or event when left at 0
  bool loop = false;
  std::vector<AnimationCurve> curves;
  std::vector<AnimationEvent> events;  // sorted by time
};

// Something that holds clips made elsewhere (a model's, keyed in Blender):
// a controller's clip may take its curves from one, by the clip's name.
class AnimationClipSource {
 public:
  virtual ~AnimationClipSource() = default;
  // Appends the named clip's curves to `into` (paths from the animated
  // object) and raises its length to the clip's; fails naming what is wrong.
  virtual Status AppendClipCurves(std::string_view clipName, AnimationClip& into) const = 0;
};

enum class ParamType { Trigger, Bool, Float, Int };

struct AnimatorParameter {
  std::string name;
  ParamType type = ParamType::Bool;
  float defaultValue = 0;  // bools and triggers: 0 or 1
};

// A test on one parameter. Triggers pass while set (and are consumed when
// the transition is taken); bools compare with `threshold` != 0.
struct TransitionCondition {
  enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
  int param = -1;  // index into the controller's parameters
  Mode mode = Mode::If;
  float threshold = 0;
};

struct AnimatorTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;  // state index, or any state
  int to = 0;
  std::vector<TransitionCondition> conditions;  // all must pass
  // With an exit time the transition waits until the source state's
  // normalized time reaches it (1 = the clip's end).
  bool hasExitTime = false;
  float exitTime = 1;
  // Seconds over which the channels cross-fade from the old state's pose to
  // the new one's; 0 snaps.
  float duration = 0;
  // Any-state transitions do not re-enter the state they lead to unless set.
  bool canTransitionToSelf = false;
};

struct AnimatorState {
  std::string name;
  int clip = -1;  // index into the controller's clips; -1 for an empty state
  float speed = 1;
};

class AnimatorController : public Asset {
 public:
  static constexpr const char* kKind = "animator";

  std::vector<AnimationClip> clips;
  std::vector<AnimatorState> states;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorTransition> transitions;  // checked in order, any-state ones first
  int entryState = 0;

  // Index of the named state, parameter or clip; -1 if none.
  int FindState(std::string_view name) const;
  int FindParameter(std::string_view name) const;
  int FindClip(std::string_view name) const;

  // Building in code. Each returns the new item's index.
  int AddClip(AnimationClip clip);
  int AddState(std::string name, int clip, float speed = 1);
  int AddParameter(std::string name, ParamType type, float defaultValue = 0);
  AnimatorTransition& AddTransition(int from, int to);

  // Sorts keys and events, fills in clip lengths, orders transitions and
  // checks indices; call after building in code (the reader calls it).
  Status Finish();
};

// Reads a controller definition:
//   {"parameters": [{"name": "Run", "type": "bool"|"trigger"|"float"|"int", "default": v}],
//    "clips": [{"name": "Walk", "length": 1.0, "loop": true,
//               "curves": [{"path": "Leg", "component": "Image", "property": "color.a",
//                           "step": false, "keys": [[t, v], ...]}],
//               "events": [{"time": 0.5, "op": "Footstep", "arg": 1}]},
//              {"name": "Limp", "model": "creature", "from": "Walk", "loop": true,
//               "events": [...]}],
//    "states": [{"name": "Walk", "clip": "Walk", "speed": 1}],
//    "entry": "Walk",
//    "transitions": [{"from": "Walk" | "any", "to": "Run",
//                     "conditions": [{"param": "Run", "equals": true}],
//                     "exitTime": 0.9, "duration": 0.25, "canTransitionToSelf": false}]}
// ("duration" is the cross-fade in seconds; 0, the default, snaps). A clip
// with "model" takes its curves from that model's clip "from" (its own name
// when left out), its joints' paths read from the animated object; curves
// and events of its own are added to them.
// A condition names a trigger alone, or a parameter with one of "equals",
// "notEqual", "greater", "less". The entry state defaults to the first one.
Result<std::unique_ptr<AnimatorController>> ReadAnimatorController(const FieldSource& def);

}  // namespace ky
