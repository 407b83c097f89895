/*
 * Plays state machines over the scene's objects. Bind resolves a controller's names into pointers
 * once, and from then on each frame works on indices: AnimationSystem calls Evaluate, which takes
 * at most one transition, advances the clip while firing its events, moves any fade along and
 * writes the pose. Event receivers can call back into the same Animator, so generation_ changes on
 * each state entry and tells a running FireRange to stop. Parameters of every type are held as
 * floats in params_, in the controller's order.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace ky {

namespace {

// Object channels the animation module drives itself.
bool ObjectChannel(std::string_view p, std::uint8_t& kind) {
  // The position in this list becomes the Channel value by a plain cast in Bind, so the order here
  // must match that enum.
  static constexpr std::string_view kNames[] = {
      "localPosition.x",    "localPosition.y",    "localPosition.z", "localEulerAngles.x", "localEulerAngles.y",
      "localEulerAngles.z", "localScale.x",       "localScale.y",    "localScale.z",       "active"};
  for (std::uint8_t i = 0; i < std::size(kNames); ++i)
    if (kNames[i] == p) {
      kind = i;
      return true;
    }
  return false;
}

// The event's argument as the operation takes it, or an error.
std::string ConvertArg(const OpArg& in, ArgKind want, OpArg& out) {
  // An empty result means success, with out holding the converted value; otherwise the text
  // completes the error message that Bind builds.
  switch (want) {
    case ArgKind::None:
      out = std::monostate{};
      return {};
    case ArgKind::Int:
      if (auto* i = std::get_if<int>(&in)) {
        out = *i;
        return {};
      }
      // A whole float is accepted as an integer: 2.0 becomes 2, while 2.5 falls through to the
      // error.
      if (auto* f = std::get_if<float>(&in); f && std::floor(*f) == *f) {
        out = static_cast<int>(*f);
        return {};
      }
      // An event without an argument passes zero, and in the cases below 0.0 or an empty string.
      if (std::holds_alternative<std::monostate>(in)) {
        out = 0;
        return {};
      }
      return "takes an integer";
    case ArgKind::Float:
      if (auto* f = std::get_if<float>(&in)) {
        out = *f;
        return {};
      }
      if (auto* i = std::get_if<int>(&in)) {
        out = static_cast<float>(*i);
        return {};
      }
      if (std::holds_alternative<std::monostate>(in)) {
        out = 0.f;
        return {};
      }
      return "takes a number";
    case ArgKind::String:
      if (auto* s = std::get_if<std::string>(&in)) {
        out = *s;
        return {};
      }
      if (std::holds_alternative<std::monostate>(in)) {
        out = std::string();
        return {};
      }
      return "takes a string";
  }
  return "takes an unknown argument";
}

}  // namespace

// The system keeps plain pointers, so the animator must leave its list before it is gone.
Animator::~Animator() {
  if (system_) system_->Remove(this);
}

void Animator::OnCreate() {
  system_ = scene().GetSystem<AnimationSystem>();
  if (!system_)
    engine().log().Error("Animator on '" + gameObject().path() +
                         "': the scene has no AnimationSystem (InstallAnim was not called); it will not play");
}

void Animator::OnEnable() {
  if (system_) system_->Add(this);
  // The flag is set when the whole object was hidden. Switching only the component off and on
  // leaves it clear, and play resumes where it stopped.
  if (restartOnEnable_) Restart();
  restartOnEnable_ = false;
}

void Animator::OnDisable() {
  if (system_) system_->Remove(this);
  // Hidden (rather than switched off): the next show starts over.
  restartOnEnable_ = !gameObject().activeInHierarchy();
}

void Animator::EnsureBound() const {
  // Only a change of the controller pointer causes a new binding. The const_cast lets const
  // getters such as GetBool bind on first use.
  if (bound_ != controller) const_cast<Animator*>(this)->Bind();
}

void Animator::Bind() {
  bound_ = controller;
  clips_.clear();
  problems_.clear();
  params_.clear();
  state_ = -1;
  // Counted even when the controller is now null, so that a FireRange in progress stops before it
  // looks at the cleared clips_ again.
  ++generation_;
  if (!controller) return;
  const AnimatorController& c = *controller;
  for (const auto& p : c.parameters) params_.push_back(p.defaultValue);
  const ComponentRegistry& reg = engine().registry();
  const std::string where = "Animator on '" + gameObject().path() + "' (controller '" + c.name() + "')";
  // clips_ runs parallel to the controller's clips, so a state's clip index works in both. Sizing
  // it up front keeps the bc reference valid through the loop.
  clips_.resize(c.clips.size());
  for (std::size_t ci = 0; ci < c.clips.size(); ++ci) {
    const AnimationClip& clip = c.clips[ci];
    BoundClip& bc = clips_[ci];
    for (const AnimationCurve& curve : clip.curves) {
      const std::string at = where + " clip '" + clip.name + "' channel '" +
                             (curve.path.empty() ? "" : curve.path + ":") +
                             (curve.component.empty() ? "" : curve.component + ".") + curve.property + "'";
      // An empty path means the animator's own object.
      GameObject* target = curve.path.empty() ? &gameObject() : gameObject().FindChild(curve.path);
      if (!target) {
        problems_.push_back(at + ": no child '" + curve.path + "'");
        continue;
      }
      // The channel keeps a pointer to the curve inside the controller, so the controller's clips
      // must stay in place for as long as the binding is used.
      BoundChannel ch{Channel::Prop, target, nullptr, nullptr, &curve};
      if (curve.component.empty()) {
        std::uint8_t k = 0;
        if (!ObjectChannel(curve.property, k)) {
          problems_.push_back(at + ": not an object channel (localPosition.x/y/z, localEulerAngles.x/y/z, "
                                   "localScale.x/y/z, active); name the component for a component channel");
          continue;
        }
        ch.kind = static_cast<Channel>(k);
      } else {
        const ComponentType* type = reg.Find(curve.component);
        if (!type) {
          problems_.push_back(at + ": unknown component type '" + curve.component + "'");
          continue;
        }
        // The first component of the type is the one animated if the object has several.
        for (auto& comp : target->components())
          if (comp->type() == type) {
            ch.component = comp.get();
            break;
          }
        ch.prop = type->FindAnimatable(curve.property);
        if (!ch.component) {
          problems_.push_back(at + ": object '" + target->path() + "' has no " + type->name);
          continue;
        }
        if (!ch.prop) {
          problems_.push_back(at + ": " + type->name + " has no animatable channel '" + curve.property + "'");
          continue;
        }
      }
      // Reached only by fully resolved channels; faulty ones were reported and left out, which is
      // why ApplyPose uses the pointers without checks.
      bc.channels.push_back(ch);
    }
    // Euler axes of one target must be written together (see ApplyPose).
    std::stable_sort(bc.channels.begin(), bc.channels.end(), [](const BoundChannel& a, const BoundChannel& b) {
      // Sorting by target and then kind makes the X, Y and Z angles of one object neighbours. The
      // sort is stable, so two curves on the same channel keep their order and the later one wins.
      return a.target != b.target ? a.target < b.target : a.kind < b.kind;
    });
    for (const AnimationEvent& ev : clip.events) {
      // An entry is added even for an event that cannot be resolved, because FireRange pairs
      // bc.events with clip.events by index. Such an entry keeps a null op and is skipped there.
      BoundEvent be{nullptr, nullptr, {}};
      bool found = false;
      for (auto& comp : gameObject().components()) {
        if (!comp->type()) continue;
        if (const Operation* op = comp->type()->FindOperation(ev.op)) {
          found = true;
          std::string err = ConvertArg(ev.arg, op->arg, be.arg);
          if (!err.empty()) {
            problems_.push_back(where + " clip '" + clip.name + "' event '" + ev.op + "': " + comp->type()->name +
                                "." + ev.op + " " + err);
          } else {
            be.component = comp.get();
            be.op = op;
          }
          // The first component with an operation of that name settles the matter, even when the
          // argument does not fit; later components are not tried.
          break;
        }
      }
      if (!found)
        problems_.push_back(where + " clip '" + clip.name + "' event at " + std::to_string(ev.time) +
                            " s: no component on '" + gameObject().path() + "' has an operation '" + ev.op + "'");
      bc.events.push_back(std::move(be));
    }
  }
  for (const auto& p : problems_) engine().log().Error(p);
  EnterState(c.entryState);
}

Status Animator::Validate() {
  // Binding also logs the problems; here they are only collected from the list it left, so
  // validating again does not log them twice.
  EnsureBound();
  if (!controller) return Error{"Animator on '" + gameObject().path() + "' has no controller"};
  if (problems_.empty()) return {};
  std::string all;
  for (const auto& p : problems_) all += (all.empty() ? "" : "\n") + p;
  return Error{all};
}

void Animator::Restart() {
  EnsureBound();
  if (!controller) return;
  // Parameters go back to their defaults too, so a trigger left set before the object was hidden
  // cannot cause a transition after it is shown.
  for (std::size_t i = 0; i < params_.size(); ++i) params_[i] = controller->parameters[i].defaultValue;
  EnterState(controller->entryState);
}

void Animator::EnterState(int state, float blendSeconds) {
  fromState_ = -1;
  // A fade needs a positive time and a current state that has a clip; otherwise the change is
  // immediate. Starting a fade during another one drops the older source and blends from the state
  // that was being entered.
  if (blendSeconds > 0 && state_ >= 0 && controller->states[state_].clip >= 0) {
    fromState_ = state_;
    fromTime_ = clipTime_;
    blendTime_ = 0;
    blendDuration_ = blendSeconds;
  }
  state_ = state;
  clipTime_ = 0;
  loops_ = 0;
  // Lets the next Advance include events at time 0, which its range would otherwise leave out.
  fresh_ = true;
  // Counts re-entry of the same state as well, which a comparison of state_ alone would miss.
  ++generation_;
}

bool Animator::FirstComplaint(std::string_view name) const {
  // A bad name in a frame step would otherwise fill the log every frame.
  for (const auto& n : complained_)
    if (n == name) return false;
  // State and parameter names share this list, so a name is reported once per animator, whichever
  // kind of lookup failed first.
  complained_.emplace_back(name);
  return true;
}

int Animator::StateIndex(std::string_view stateName, const char* op) {
  EnsureBound();
  if (!controller) {
    engine().log().Error("Animator on '" + gameObject().path() + "': " + op + "('" + std::string(stateName) +
                         "') without a controller");
    return -1;
  }
  int s = controller->FindState(stateName);
  if (s < 0 && FirstComplaint(stateName))
    engine().log().Error("Animator on '" + gameObject().path() + "': controller '" + controller->name() +
                         "' has no state '" + std::string(stateName) + "'");
  return s;
}

void Animator::Play(std::string_view stateName) {
  // Playing the state that is already current starts it again from time 0.
  if (int s = StateIndex(stateName, "Play"); s >= 0) EnterState(s);
}

void Animator::CrossFade(std::string_view stateName, float seconds) {
  if (int s = StateIndex(stateName, "CrossFade"); s >= 0) EnterState(s, seconds);
}

int Animator::Param(std::string_view name, ParamType type, const char* what) const {
  EnsureBound();
  int i = controller ? controller->FindParameter(name) : -1;
  // The type must match as well as the name: SetBool on a float parameter is reported as missing
  // and changes nothing.
  if (i >= 0 && controller->parameters[i].type == type) return i;
  if (FirstComplaint(name))
    engine().log().Error("Animator on '" + gameObject().path() + "': no " + what + " parameter '" + std::string(name) +
                       "'");
  return -1;
}

void Animator::SetTrigger(std::string_view name) {
  // The trigger stays set across frames until a transition that tests it is taken, or until
  // ResetTrigger or a restart clears it.
  if (int i = Param(name, ParamType::Trigger, "trigger"); i >= 0) params_[i] = 1;
}
void Animator::ResetTrigger(std::string_view name) {
  if (int i = Param(name, ParamType::Trigger, "trigger"); i >= 0) params_[i] = 0;
}
void Animator::SetBool(std::string_view name, bool value) {
  if (int i = Param(name, ParamType::Bool, "bool"); i >= 0) params_[i] = value ? 1.f : 0.f;
}
bool Animator::GetBool(std::string_view name) const {
  int i = Param(name, ParamType::Bool, "bool");
  return i >= 0 && params_[i] != 0;
}
void Animator::SetFloat(std::string_view name, float value) {
  if (int i = Param(name, ParamType::Float, "float"); i >= 0) params_[i] = value;
}
float Animator::GetFloat(std::string_view name) const {
  int i = Param(name, ParamType::Float, "float");
  return i >= 0 ? params_[i] : 0.f;
}
void Animator::SetInteger(std::string_view name, int value) {
  // Stored as a float, so integers are exact only up to 16777216 in size.
  if (int i = Param(name, ParamType::Int, "int"); i >= 0) params_[i] = static_cast<float>(value);
}
int Animator::GetInteger(std::string_view name) const {
  int i = Param(name, ParamType::Int, "int");
  return i >= 0 ? static_cast<int>(params_[i]) : 0;
}

bool Animator::IsInState(std::string_view stateName) const {
  // state_ is an index into the bound controller. After controller has been replaced it means
  // nothing until the next binding, so the answer is false until then.
  return controller && bound_ == controller && state_ >= 0 && controller->states[state_].name == stateName;
}

std::string_view Animator::currentStateName() const {
  if (!controller || bound_ != controller || state_ < 0) return {};
  return controller->states[state_].name;
}

float Animator::normalizedTime() const {
  if (!controller || bound_ != controller || state_ < 0) return 0;
  int clip = controller->states[state_].clip;
  // A state without a clip counts as finished, so a transition with an exit time of 1 or less can
  // leave it at once.
  if (clip < 0) return 1;
  float len = controller->clips[clip].length;
  if (len <= 0) return 1;
  // The whole part counts finished loops: one loop and 0.5 s into a 2 s clip gives 1.25.
  return static_cast<float>(loops_) + clipTime_ / len;
}

bool Animator::ConditionsPass(const AnimatorTransition& t) const {
  using M = TransitionCondition::Mode;
  // All conditions must hold, and an empty list passes, which leaves the exit time as the only
  // gate.
  for (const auto& c : t.conditions) {
    float v = params_[c.param];
    bool ok = false;
    switch (c.mode) {
      case M::If: ok = v != 0; break;
      case M::IfNot: ok = v == 0; break;
      case M::Greater: ok = v > c.threshold; break;
      case M::Less: ok = v < c.threshold; break;
      case M::Equals: ok = v == c.threshold; break;
      case M::NotEqual: ok = v != c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Animator::TakeTransition() {
  // The controller's order is the priority: the first transition that passes wins, and the rest
  // wait for the next frame.
  for (const auto& t : controller->transitions) {
    if (t.from != AnimatorTransition::kAnyState && t.from != state_) continue;
    // Without this test, an any-state transition whose condition stays true would restart its own
    // target every frame.
    if (t.from == AnimatorTransition::kAnyState && t.to == state_ && !t.canTransitionToSelf) continue;
    if (t.hasExitTime && normalizedTime() < t.exitTime) continue;
    if (!ConditionsPass(t)) continue;
    // Only the triggers of the transition being taken are used up; those tested by rejected
    // transitions stay set.
    for (const auto& c : t.conditions)
      if (controller->parameters[c.param].type == ParamType::Trigger) params_[c.param] = 0;
    EnterState(t.to, t.duration);
    return true;
  }
  return false;
}

bool Animator::FireRange(float from, float to, bool includeFrom) {
  const AnimationClip& clip = controller->clips[controller->states[state_].clip];
  const BoundClip& bc = clips_[controller->states[state_].clip];
  const std::uint32_t gen = generation_;
  for (std::size_t i = 0; i < clip.events.size(); ++i) {
    float t = clip.events[i].time;
    // Stopping here relies on the clip's events being sorted by time.
    if (t > to) break;
    // The range leaves out its start and includes its end, so consecutive frames do not fire an
    // event twice. With steps 0 to 0.1 and 0.1 to 0.2, an event at 0.1 fires in the first only.
    if (t < from || (t == from && !includeFrom)) continue;
    const BoundEvent& e = bc.events[i];
    if (!e.op) continue;
    e.op->call(*e.component, e.arg);
    // The receiver may have played another state, or hidden us.
    if (gen != generation_ || !isActiveAndEnabled()) return false;
  }
  return true;
}

void Animator::Advance(float delta) {
  const int clipIndex = controller->states[state_].clip;
  if (clipIndex < 0) return;
  const AnimationClip& clip = controller->clips[clipIndex];
  const float len = clip.length;
  if (len <= 0) {
    // A clip of one instant: its events fire once when the state is entered.
    if (fresh_) {
      fresh_ = false;
      FireRange(0, 0, true);
    }
    return;
  }
  float a = clipTime_;
  // Negative speeds hold the clip still; it does not play backwards.
  float remaining = std::max(delta, 0.f);
  // Enough passes for any sane frame; beyond that the time jumps silently.
  for (int pass = 0; pass < 64; ++pass) {
    const bool includeFrom = fresh_;
    fresh_ = false;
    // Example with a looping 1 s clip at 0.9 and a step of 0.25: b is 1.15, so events after 0.9 up
    // to 1 fire, then the next pass takes the remaining 0.15 and fires those from 0 to 0.15.
    float b = a + remaining;
    if (!clip.loop || b < len) {
      // A clip that does not loop stays at its end. Later ranges run from len to len with the
      // start left out, so its last event does not repeat.
      b = std::min(b, len);
      // Written before the events fire, so that a receiver sees the current time and the reset
      // made by a Play call from it is not overwritten.
      clipTime_ = b;
      FireRange(a, b, includeFrom);
      return;
    }
    clipTime_ = len;
    if (!FireRange(a, len, includeFrom)) return;
    remaining = b - len;
    a = 0;
    clipTime_ = 0;
    ++loops_;
    // An event at time 0 fires again at the start of each loop.
    fresh_ = true;
  }
  clipTime_ = std::fmod(remaining, len);
  fresh_ = false;
}

// Finds the channel in another clip that drives the same property of the same object, which gives
// a fade its starting value.
const Animator::BoundChannel* Animator::Match(int clip, const BoundChannel& ch) const {
  for (const BoundChannel& m : clips_[clip].channels)
    if (m.target == ch.target && m.kind == ch.kind && m.component == ch.component && m.prop == ch.prop) return &m;
  return nullptr;
}

void Animator::ApplyPose() {
  const int clipIndex = controller->states[state_].clip;
  if (clipIndex < 0) return;
  const std::vector<BoundChannel>& chans = clips_[clipIndex].channels;
  const int fromClip = fromState_ >= 0 ? controller->states[fromState_].clip : -1;
  // The weight of the new state: 0.1 s into a 0.4 s fade it is 0.25, so an old value of 2 and a
  // new one of 6 give 3. The division is sound because EnterState records a fade only for a
  // positive duration. Channels found only in the old clip are not written during the fade.
  const float w = fromClip >= 0 ? blendTime_ / blendDuration_ : 1.f;
  Vec3 euler{0};
  for (std::size_t i = 0; i < chans.size(); ++i) {
    const BoundChannel& ch = chans[i];
    float v = ch.curve->Evaluate(clipTime_);
    if (fromClip >= 0)
      if (const BoundChannel* m = Match(fromClip, ch)) {
        const float old = m->curve->Evaluate(fromTime_);
        v = old + (v - old) * w;
      }
    Transform& tr = ch.target->transform();
    switch (ch.kind) {
      case Channel::PosX:
      case Channel::PosY:
      case Channel::PosZ: {
        Vec3 p = tr.localPosition();
        p[static_cast<int>(ch.kind) - static_cast<int>(Channel::PosX)] = v;
        tr.SetLocalPosition(p);
        break;
      }
      case Channel::EulX:
      case Channel::EulY:
      case Channel::EulZ: {
        // Reading angles back from a rotation can give another triple for
        // the same rotation, so a target's axes are gathered and written once.
        const bool first = i == 0 || chans[i - 1].target != ch.target || chans[i - 1].kind < Channel::EulX ||
                           chans[i - 1].kind > Channel::EulZ;
        // Starting from the current angles keeps the axes that the clip does not animate.
        if (first) euler = tr.localEulerAngles();
        euler[static_cast<int>(ch.kind) - static_cast<int>(Channel::EulX)] = v;
        const bool last = i + 1 == chans.size() || chans[i + 1].target != ch.target ||
                          chans[i + 1].kind < Channel::EulX || chans[i + 1].kind > Channel::EulZ;
        if (last) tr.SetLocalEulerAngles(euler);
        break;
      }
      case Channel::ScaleX:
      case Channel::ScaleY:
      case Channel::ScaleZ: {
        Vec3 s = tr.localScale();
        s[static_cast<int>(ch.kind) - static_cast<int>(Channel::ScaleX)] = v;
        tr.SetLocalScale(s);
        break;
      }
      case Channel::Active:
        // A curve can only switch the object, so values above 0.5 show it and the rest hide it; in
        // a fade the switch comes partway through.
        ch.target->SetActive(v > 0.5f);
        if (!isActiveAndEnabled()) return;  // it hid our own object
        break;
      case Channel::Prop:
        ch.prop->set(*ch.component, v);
        break;
    }
  }
}

void Animator::Evaluate(float dt) {
  EnsureBound();
  if (!controller) return;
  if (state_ < 0) EnterState(controller->entryState);
  // Transitions come before Advance, so a state entered now already plays this frame's time.
  TakeTransition();
  Advance(dt * speed * controller->states[state_].speed);
  // An event may have hidden the object or switched the animator off; in that case no pose is
  // written.
  if (!isActiveAndEnabled()) return;
  if (fromState_ >= 0) {
    // The faded-out state plays on, silently, until the fade is over.
    const AnimatorState& from = controller->states[fromState_];
    const AnimationClip& clip = controller->clips[from.clip];
    fromTime_ += std::max(dt * speed * from.speed, 0.f);
    if (clip.loop && clip.length > 0)
      fromTime_ = std::fmod(fromTime_, clip.length);
    else
      fromTime_ = std::min(fromTime_, clip.length);
    // The fade follows the animator's speed but not the speed of either state, so a speed of 0
    // pauses it.
    blendTime_ += std::max(dt * speed, 0.f);
    // Ending the fade before ApplyPose makes this frame show the new state alone.
    if (blendTime_ >= blendDuration_) fromState_ = -1;
  }
  ApplyPose();
}

// ---- AnimationSystem ----

AnimationSystem::AnimationSystem(Scene& scene) : scene_(scene) { live_.reserve(64); }

void AnimationSystem::Add(Animator* a) {
  // Adding an animator that is already listed does nothing, so it cannot be evaluated twice in a
  // frame.
  if (std::find(live_.begin(), live_.end(), a) == live_.end()) live_.push_back(a);
}

void AnimationSystem::Remove(Animator* a) {
  auto it = std::find(live_.begin(), live_.end(), a);
  if (it == live_.end()) return;
  // During a pass the slot is emptied instead of erased, since erasing would shift later animators
  // down and make the loop skip one. An animator hidden and shown again in the same pass is added
  // at the end and waits for the next frame.
  if (iterating_) {
    *it = nullptr;
    dirty_ = true;
  } else {
    live_.erase(it);
  }
}

void AnimationSystem::AfterFrame(float dt) {
  iterating_ = true;
  // Animators that become live during the pass start next frame.
  const std::size_t n = live_.size();
  for (std::size_t i = 0; i < n; ++i)
    if (Animator* a = live_[i]; a && a->isActiveAndEnabled()) a->Evaluate(dt);
  iterating_ = false;
  if (dirty_) {
    // Empty slots are cleared out only after the loop has finished with its indices.
    std::erase(live_, nullptr);
    dirty_ = false;
  }
}

// Binding here only logs what is wrong; ValidateAnimations is the call that returns the problems.
// Animators without a controller are passed over here, while Validate reports them as errors.
void AnimationSystem::SceneLoaded() {
  // Check every animator, hidden ones included, so bad data shows at load.
  for (auto& o : scene_.objects())
    for (auto& c : o->components())
      if (auto* a = dynamic_cast<Animator*>(c.get()); a && a->controller) a->EnsureBound();
}

}  // namespace ky
