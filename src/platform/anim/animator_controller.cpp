/*
 * Builds an animator controller, either piece by piece through the Add functions or from a parsed
 * definition through ReadAnimatorController, and samples its curves. The definition's names are
 * turned into indices as they are read, which is why parameters and clips come before states, and
 * states before transitions. Reading ends in Finish, which sorts keys and events, fills in clip
 * lengths and checks the indices; a controller built by hand needs that call too before its curves
 * are sampled. The first problem found stops the work and is returned as an error that says what
 * is wrong.
 */
#include "platform/anim/animator_controller.h"

#include <algorithm>
#include <cmath>

namespace ky {

// The keys must be sorted by time, as Finish leaves them. Outside their range the first or last
// value holds, and a curve without keys reads 0. Between two keys the value is linear: keys (0,
// 10) and (2, 20) at time 0.5 give 10 + 10 * 0.25 = 12.5.
float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Few keys per curve: a linear scan beats a binary search's branches.
  std::size_t i = 1;
  while (keys[i].time < time) ++i;
  // The early returns leave time strictly between the first and last key, so the scan stops by the
  // last key without a bounds check, with a.time < time <= b.time.
  const Keyframe& a = keys[i - 1];
  const Keyframe& b = keys[i];
  // The scan never leaves time past b, so this test holds only exactly on b's time; until then a
  // stepped curve keeps a's value.
  if (step) return time >= b.time ? b.value : a.value;
  float span = b.time - a.time;
  if (span <= 0) return b.value;
  return a.value + (b.value - a.value) * ((time - a.time) / span);
}

// The first of several equal names wins, and -1 means none. The Add functions do not look for
// duplicates; ReadController refuses them before it adds anything.
int AnimatorController::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindClip(std::string_view name) const {
  for (std::size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == name) return static_cast<int>(i);
  return -1;
}

// The returned index is what AddState takes as its clip. It stays right because Finish sorts
// inside the clips but never reorders them.
int AnimatorController::AddClip(AnimationClip clip) {
  clips.push_back(std::move(clip));
  return static_cast<int>(clips.size()) - 1;
}

int AnimatorController::AddState(std::string name, int clip, float speed) {
  states.push_back(AnimatorState{std::move(name), clip, speed});
  return static_cast<int>(states.size()) - 1;
}

int AnimatorController::AddParameter(std::string name, ParamType type, float defaultValue) {
  parameters.push_back(AnimatorParameter{std::move(name), type, defaultValue});
  return static_cast<int>(parameters.size()) - 1;
}

// The reference points into transitions, so set conditions and timing through it before adding
// another transition or calling Finish: growth can move the elements, and Finish reorders them.
AnimatorTransition& AnimatorController::AddTransition(int from, int to) {
  transitions.push_back(AnimatorTransition{});
  transitions.back().from = from;
  transitions.back().to = to;
  return transitions.back();
}

// Call it once everything is added. It changes the data as it checks, so a failed call can leave
// some clips sorted and others not. The partition at the end is stable: among the any-state
// transitions, and among the rest, the order of declaration stays the order of priority.
Status AnimatorController::Finish() {
  for (auto& c : clips) {
    float end = 0;
    for (auto& curve : c.curves) {
      // Stability matters for keys that share a time, which is how a sudden jump is written. With
      // (0, 0), (1, 0), (1, 5), (2, 5) the curve reads 0 at time 1 and 5 just after it; swapping
      // the middle two would turn the jump into ramps.
      std::stable_sort(curve.keys.begin(), curve.keys.end(),
                       [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
      if (curve.keys.empty()) return Error{"clip '" + c.name + "': curve '" + curve.property + "' has no keys"};
      end = std::max(end, curve.keys.back().time);
    }
    std::stable_sort(c.events.begin(), c.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    for (auto& e : c.events) {
      if (e.time < 0) return Error{"clip '" + c.name + "': event '" + e.op + "' at a negative time"};
      end = std::max(end, e.time);
    }
    // A clip without a length of its own ends at its last key or event: keys up to 1.5 and an
    // event at 2 give 2. A given length may cut keys off, but the check below refuses an event
    // beyond it.
    if (c.length <= 0) c.length = end;
    // The small margin keeps an event placed at the clip's very end from failing through float
    // rounding.
    for (auto& e : c.events)
      if (e.time > c.length + 1e-6f)
        return Error{"clip '" + c.name + "': event '" + e.op + "' lies after the clip's end"};
  }
  if (states.empty()) return Error{"an animator controller needs at least one state"};
  // Only the upper bound is tested, because a negative index stands for a state without a clip.
  for (auto& s : states)
    if (s.clip >= static_cast<int>(clips.size())) return Error{"state '" + s.name + "' names a missing clip"};
  if (entryState < 0 || entryState >= static_cast<int>(states.size())) return Error{"the entry state is missing"};
  const int nStates = static_cast<int>(states.size());
  for (auto& t : transitions) {
    if (t.from < AnimatorTransition::kAnyState || t.from >= nStates || t.to < 0 || t.to >= nStates)
      return Error{"a transition names a missing state"};
    for (auto& c : t.conditions)
      if (c.param < 0 || c.param >= static_cast<int>(parameters.size()))
        return Error{"a transition condition names a missing parameter"};
  }
  // Any-state transitions win over the current state's own.
  std::stable_partition(transitions.begin(), transitions.end(),
                        [](const AnimatorTransition& t) { return t.from == AnimatorTransition::kAnyState; });
  return {};
}

// ---- Reading a definition ----

namespace {

using Ctx = std::string;  // where we are, for messages

Status Fail(const Ctx& at, const std::string& what) { return Error{at + ": " + what}; }

// Run before a definition object's members are read. It turns a misspelt optional key into an
// error, where the readers below would take it for absent and silently keep the default.
Status CheckKeys(const FieldSource& s, const Ctx& at, std::initializer_list<std::string_view> allowed) {
  if (!s.IsObject()) return Fail(at, "expected an object");
  for (const auto& k : s.Keys())
    if (std::find(allowed.begin(), allowed.end(), k) == allowed.end()) return Fail(at, "unknown key '" + k + "'");
  return {};
}

// An absent optional key leaves out untouched, so whatever the caller put there is the default.
Status ReadString(const FieldSource& s, const char* key, const Ctx& at, std::string& out, bool required) {
  const FieldSource* m = s.Member(key);
  if (!m) return required ? Fail(at, std::string("'") + key + "' is required") : Status{};
  if (!m->IsString()) return Fail(at, std::string("'") + key + "' must be a string");
  out = m->AsString();
  return {};
}

// Absence counts as success and leaves out as it was; a caller that requires the number must test
// for the member itself, as ReadClip does for an event's time.
Status ReadNumber(const FieldSource& s, const char* key, const Ctx& at, float& out) {
  const FieldSource* m = s.Member(key);
  if (!m) return {};
  if (!m->IsNumber()) return Fail(at, std::string("'") + key + "' must be a number");
  out = static_cast<float>(m->AsNumber());
  return {};
}

Status ReadBool(const FieldSource& s, const char* key, const Ctx& at, bool& out) {
  const FieldSource* m = s.Member(key);
  if (!m) return {};
  if (!m->IsBool()) return Fail(at, std::string("'") + key + "' must be true or false");
  out = m->AsBool();
  return {};
}

// Members that must be arrays when present.
const FieldSource* ArrayMember(const FieldSource& s, const char* key, const Ctx& at, Status& st) {
  // Null means either absent or of the wrong type, and only st tells them apart, so callers must
  // test st once they are done with the array. It is written only on failure.
  const FieldSource* m = s.Member(key);
  if (m && !m->IsArray()) st = Fail(at, std::string("'") + key + "' must be an array");
  return m && m->IsArray() ? m : nullptr;
}

// Returns from the calling function when expr fails. The odd name st_ is needed because callers
// pass their own st: a local of the same name would be initialised from itself.
#define KY_TRY(expr)             \
  do {                           \
    Status st_ = (expr);         \
    if (!st_) return st_;        \
  } while (0)

// Messages give the clip's position until its name has been read, and the name from then on. A
// clip may both take curves from a model and list its own; the listed ones are added after the
// model's.
Status ReadClip(const FieldSource& s, const Ctx& at0, AnimationClip& clip) {
  KY_TRY(CheckKeys(s, at0, {"name", "length", "loop", "curves", "events", "model", "from"}));
  KY_TRY(ReadString(s, "name", at0, clip.name, true));
  Ctx at = "clip '" + clip.name + "'";
  KY_TRY(ReadNumber(s, "length", at, clip.length));
  KY_TRY(ReadBool(s, "loop", at, clip.loop));
  if (s.Member("model")) {
    std::string model, from = clip.name;
    KY_TRY(ReadString(s, "model", at, model, true));
    KY_TRY(ReadString(s, "from", at, from, false));
    std::string why;
    Asset* a = s.ResolveAsset("model", model, &why);
    if (!a) return Fail(at, why.empty() ? "no model '" + model + "'" : why);
    // The asset found under that name need not supply clips, so the cast decides whether it can.
    auto* source = dynamic_cast<const AnimationClipSource*>(a);
    if (!source) return Fail(at, "'" + model + "' holds no clips");
    // AppendClipCurves receives the whole clip and can change its length, so the length read above
    // is set aside first. A definition's length of 3 is put back afterwards; 0 or none leaves the
    // clip as the call left it.
    float length = clip.length;
    KY_TRY(source->AppendClipCurves(from, clip));
    if (length > 0) clip.length = length;  // a length of its own wins
  } else if (s.Member("from")) {
    return Fail(at, "'from' names a model's clip: give the 'model' too");
  }
  Status st;
  if (const FieldSource* curves = ArrayMember(s, "curves", at, st)) {
    for (std::size_t i = 0; i < curves->Size(); ++i) {
      const FieldSource& c = curves->At(i);
      Ctx cat = at + " curve " + std::to_string(i);
      KY_TRY(CheckKeys(c, cat, {"path", "component", "property", "step", "keys"}));
      AnimationCurve curve;
      KY_TRY(ReadString(c, "path", cat, curve.path, false));
      KY_TRY(ReadString(c, "component", cat, curve.component, false));
      KY_TRY(ReadString(c, "property", cat, curve.property, true));
      KY_TRY(ReadBool(c, "step", cat, curve.step));
      // Overrides whatever 'step' said: an object is shown or hidden, with nothing to blend
      // between. A component's own property called "active" is not affected.
      if (curve.component.empty() && curve.property == "active") curve.step = true;
      const FieldSource* keys = c.Member("keys");
      if (!keys || !keys->IsArray() || keys->Size() == 0)
        return Fail(cat, "'keys' must be a non-empty array of [time, value]");
      for (std::size_t k = 0; k < keys->Size(); ++k) {
        const FieldSource& kv = keys->At(k);
        // The array and size tests come first, so At(0) and At(1) are only asked of a pair.
        if (!kv.IsArray() || kv.Size() != 2 || !kv.At(0).IsNumber() || !(kv.At(1).IsNumber() || kv.At(1).IsBool()))
          return Fail(cat, "key " + std::to_string(k) + " must be [time, value]");
        // Switches can be written as true and false: [0.5, true] becomes a key at 0.5 with value
        // 1.
        float v = kv.At(1).IsBool() ? (kv.At(1).AsBool() ? 1.f : 0.f) : static_cast<float>(kv.At(1).AsNumber());
        curve.keys.push_back(Keyframe{static_cast<float>(kv.At(0).AsNumber()), v});
      }
      clip.curves.push_back(std::move(curve));
    }
  }
  KY_TRY(st);
  if (const FieldSource* events = ArrayMember(s, "events", at, st)) {
    for (std::size_t i = 0; i < events->Size(); ++i) {
      const FieldSource& e = events->At(i);
      Ctx eat = at + " event " + std::to_string(i);
      KY_TRY(CheckKeys(e, eat, {"time", "op", "arg"}));
      AnimationEvent ev;
      if (!e.Member("time")) return Fail(eat, "'time' is required");
      KY_TRY(ReadNumber(e, "time", eat, ev.time));
      KY_TRY(ReadString(e, "op", eat, ev.op, true));
      // A whole number within the int range becomes an int and other numbers become floats: 5
      // gives the int 5, 5.5 the float 5.5, and 3000000000 a float, since converting it to int
      // would overflow. A null counts as no argument.
      if (const FieldSource* a = e.Member("arg")) {
        if (a->IsString())
          ev.arg = a->AsString();
        else if (a->IsInteger() && std::fabs(a->AsNumber()) <= 2147483647.0)
          ev.arg = static_cast<int>(a->AsNumber());
        else if (a->IsNumber())
          ev.arg = static_cast<float>(a->AsNumber());
        else if (!a->IsNull())
          return Fail(eat, "'arg' must be a number or a string");
      }
      clip.events.push_back(std::move(ev));
    }
  }
  return st;
}

// The parameter's type decides which comparison is allowed, so the parameter has to be found
// first; it must therefore be in the controller already.
Status ReadCondition(const FieldSource& s, const Ctx& at, const AnimatorController& c, TransitionCondition& out) {
  KY_TRY(CheckKeys(s, at, {"param", "equals", "notEqual", "greater", "less"}));
  std::string name;
  KY_TRY(ReadString(s, "param", at, name, true));
  out.param = c.FindParameter(name);
  if (out.param < 0) return Fail(at, "no parameter '" + name + "'");
  const ParamType type = c.parameters[out.param].type;
  const char* key = nullptr;
  // Looks at all four keys instead of stopping at the first, so that a second comparison is
  // refused and not ignored. Afterwards key is the one given, or null.
  for (const char* k : {"equals", "notEqual", "greater", "less"})
    if (s.Member(k)) {
      if (key) return Fail(at, "give one of 'equals', 'notEqual', 'greater', 'less'");
      key = k;
    }
  if (type == ParamType::Trigger) {
    if (key) return Fail(at, "trigger '" + name + "' takes no comparison");
    out.mode = TransitionCondition::Mode::If;
    return {};
  }
  if (!key) return Fail(at, "parameter '" + name + "' needs a comparison");
  const FieldSource& v = *s.Member(key);
  const std::string k = key;
  if (type == ParamType::Bool) {
    if (!v.IsBool() || (k != "equals" && k != "notEqual"))
      return Fail(at, "bool '" + name + "' is compared with \"equals\": true or false");
    // Folds four spellings into two modes. equals true and notEqual false both make want true and
    // give If; equals false and notEqual true give IfNot.
    bool want = v.AsBool() == (k == "equals");
    out.mode = want ? TransitionCondition::Mode::If : TransitionCondition::Mode::IfNot;
    return {};
  }
  if (!v.IsNumber()) return Fail(at, "'" + k + "' must be a number");
  out.threshold = static_cast<float>(v.AsNumber());
  // Only four keys can reach this point, so the last branch is "less".
  out.mode = k == "equals"     ? TransitionCondition::Mode::Equals
             : k == "notEqual" ? TransitionCondition::Mode::NotEqual
             : k == "greater"  ? TransitionCondition::Mode::Greater
                               : TransitionCondition::Mode::Less;
  return {};
}

Status ReadController(const FieldSource& def, AnimatorController& c) {
  const Ctx at = "animator";
  KY_TRY(CheckKeys(def, at, {"parameters", "clips", "states", "entry", "transitions"}));
  Status st;
  if (const FieldSource* params = ArrayMember(def, "parameters", at, st)) {
    for (std::size_t i = 0; i < params->Size(); ++i) {
      const FieldSource& p = params->At(i);
      Ctx pat = "parameter " + std::to_string(i);
      KY_TRY(CheckKeys(p, pat, {"name", "type", "default"}));
      AnimatorParameter ap;
      std::string type;
      KY_TRY(ReadString(p, "name", pat, ap.name, true));
      KY_TRY(ReadString(p, "type", pat, type, true));
      if (type == "trigger")
        ap.type = ParamType::Trigger;
      else if (type == "bool")
        ap.type = ParamType::Bool;
      else if (type == "float")
        ap.type = ParamType::Float;
      else if (type == "int")
        ap.type = ParamType::Int;
      else
        return Fail(pat, "type must be \"trigger\", \"bool\", \"float\" or \"int\", not '" + type + "'");
      // Every type's default is kept as a float, so true is stored as 1 and the int 3 as 3.
      if (const FieldSource* d = p.Member("default")) {
        if (d->IsBool())
          ap.defaultValue = d->AsBool() ? 1.f : 0.f;
        else if (d->IsNumber())
          ap.defaultValue = static_cast<float>(d->AsNumber());
        else
          return Fail(pat, "'default' must be a number or a bool");
      }
      // Tested before the push, or the parameter would find itself. Clips and states follow the
      // same order.
      if (c.FindParameter(ap.name) >= 0) return Fail(pat, "parameter '" + ap.name + "' is declared twice");
      c.parameters.push_back(std::move(ap));
    }
  }
  KY_TRY(st);
  if (const FieldSource* clips = ArrayMember(def, "clips", at, st)) {
    for (std::size_t i = 0; i < clips->Size(); ++i) {
      AnimationClip clip;
      KY_TRY(ReadClip(clips->At(i), "clip " + std::to_string(i), clip));
      if (c.FindClip(clip.name) >= 0) return Fail(at, "clip '" + clip.name + "' is declared twice");
      c.clips.push_back(std::move(clip));
    }
  }
  KY_TRY(st);
  const FieldSource* states = ArrayMember(def, "states", at, st);
  // Tested before the emptiness check, so that a 'states' of the wrong type is reported as such
  // and not as a missing list.
  KY_TRY(st);
  if (!states || states->Size() == 0) return Fail(at, "'states' must list at least one state");
  for (std::size_t i = 0; i < states->Size(); ++i) {
    const FieldSource& s = states->At(i);
    Ctx sat = "state " + std::to_string(i);
    KY_TRY(CheckKeys(s, sat, {"name", "clip", "speed"}));
    AnimatorState as;
    std::string clip;
    KY_TRY(ReadString(s, "name", sat, as.name, true));
    KY_TRY(ReadString(s, "clip", sat, clip, false));
    KY_TRY(ReadNumber(s, "speed", sat, as.speed));
    // A state without a clip name keeps AnimatorState's default index; a name that is given must
    // exist.
    if (!clip.empty()) {
      as.clip = c.FindClip(clip);
      if (as.clip < 0) return Fail("state '" + as.name + "'", "no clip '" + clip + "'");
    }
    if (c.FindState(as.name) >= 0) return Fail(sat, "state '" + as.name + "' is declared twice");
    c.states.push_back(std::move(as));
  }
  std::string entry;
  KY_TRY(ReadString(def, "entry", at, entry, false));
  // Without an 'entry' the controller's default entryState stands, and Finish checks that it is in
  // range.
  if (!entry.empty()) {
    c.entryState = c.FindState(entry);
    if (c.entryState < 0) return Fail(at, "entry state '" + entry + "' is not a state");
  }
  if (const FieldSource* trans = ArrayMember(def, "transitions", at, st)) {
    for (std::size_t i = 0; i < trans->Size(); ++i) {
      const FieldSource& t = trans->At(i);
      Ctx tat = "transition " + std::to_string(i);
      KY_TRY(CheckKeys(t, tat, {"from", "to", "conditions", "exitTime", "duration", "canTransitionToSelf"}));
      std::string from, to;
      KY_TRY(ReadString(t, "from", tat, from, true));
      KY_TRY(ReadString(t, "to", tat, to, true));
      // "any" is taken as the any-state source before the states are searched, so a state with
      // that name can be a target but not a source. The next line tests the name again to keep a
      // failed search apart from it.
      int f = from == "any" ? AnimatorTransition::kAnyState : c.FindState(from);
      if (from != "any" && f < 0) return Fail(tat, "no state '" + from + "'");
      int d = c.FindState(to);
      if (d < 0) return Fail(tat, "no state '" + to + "'");
      AnimatorTransition tr;
      tr.from = f;
      tr.to = d;
      // A null exit time reads the same as an absent one, so hasExitTime is set only by a number,
      // and an exit time of 0 still counts as one.
      if (const FieldSource* e = t.Member("exitTime"); e && !e->IsNull()) {
        if (!e->IsNumber()) return Fail(tat, "'exitTime' must be a number or null");
        tr.hasExitTime = true;
        tr.exitTime = static_cast<float>(e->AsNumber());
      }
      KY_TRY(ReadNumber(t, "duration", tat, tr.duration));
      KY_TRY(ReadBool(t, "canTransitionToSelf", tat, tr.canTransitionToSelf));
      Status cst;
      if (const FieldSource* conds = ArrayMember(t, "conditions", tat, cst)) {
        for (std::size_t k = 0; k < conds->Size(); ++k) {
          TransitionCondition tc;
          KY_TRY(ReadCondition(conds->At(k), tat + " condition " + std::to_string(k), c, tc));
          tr.conditions.push_back(tc);
        }
      }
      KY_TRY(cst);
      // hasExitTime is tested and not the exit time's value, so a transition with no conditions
      // and an exit time of 0 is accepted.
      if (tr.conditions.empty() && !tr.hasExitTime)
        return Fail(tat, "needs conditions or an exit time, or it would be taken every frame");
      c.transitions.push_back(std::move(tr));
    }
  }
  KY_TRY(st);
  return c.Finish();
}

#undef KY_TRY

}  // namespace

Result<std::unique_ptr<AnimatorController>> ReadAnimatorController(const FieldSource& def) {
  auto c = std::make_unique<AnimatorController>();
  Status st = ReadController(def, *c);
  // Returning here also frees the partly filled controller, so a caller gets a finished one or an
  // error.
  if (!st) return Error{st.error()};
  return c;
}

}  // namespace ky
