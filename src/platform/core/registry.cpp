/*
 * Looks up component types and their parts, turns scene values into vectors, colours, component
 * pointers and event bindings, and fires the bound events. The readers return an empty string on
 * success and otherwise a message saying what was wrong. ReadEventBindings resolves the names in a
 * binding to a component and an Operation once, so Invoke only has to follow pointers. Those
 * pointers lead into a type's `operations` vector, so all of a type's operations must be declared
 * before bindings to it are read.
 */
#include "platform/core/registry.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/core/game_object.h"

namespace ky {

const char* ArgKindName(ArgKind k) {
  switch (k) {
    case ArgKind::None: return "no argument";
    case ArgKind::Int: return "an integer";
    case ArgKind::Float: return "a number";
    case ArgKind::String: return "a string";
  }
  return "?";
}

// The first match wins. RegisterDerived puts the base's entries at the front, so a name declared
// in both gives the base's entry; the same holds for operations and animatables.
const FieldInfo* ComponentType::FindField(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const Operation* ComponentType::FindOperation(std::string_view n) const {
  for (auto& o : operations)
    if (o.name == n) return &o;
  return nullptr;
}

const AnimatableProperty* ComponentType::FindAnimatable(std::string_view n) const {
  for (auto& a : animatables)
    if (a.name == n) return &a;
  return nullptr;
}

// Aborts if either the name or the C++ type is already present, so neither index can be
// overwritten. RegisterDerived relies on the new type being last in types_.
ComponentType& ComponentRegistry::Add(std::unique_ptr<ComponentType> t) {
  if (byName_.count(t->name) || byCpp_.count(t->cpp)) {
    std::fprintf(stderr, "kurayami: component type '%s' is registered twice\n", t->name.c_str());
    std::abort();
  }
  // Taken before the move, which leaves `t` null. The type stays at one heap address, so this
  // reference and the pointers in both maps survive growth of types_.
  ComponentType& ref = *t;
  byName_[ref.name] = &ref;
  byCpp_.emplace(ref.cpp, &ref);
  types_.push_back(std::move(t));
  return ref;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  // byName_ compares with std::less<>, so a string_view is looked up without building a
  // std::string.
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index cpp) const {
  auto it = byCpp_.find(cpp);
  return it == byCpp_.end() ? nullptr : it->second;
}

// Each argument must hold the kind its operation expects, because the wrappers made by Op unpack
// it with std::get, which throws on a mismatch. ReadEventBindings ensures this.
void Event::Invoke() const {
  for (const auto& b : bindings)
    if (b.target) b.op->call(*b.target, b.arg);
  for (const auto& l : listeners_) l();
}

void FloatEvent::Invoke(float value) const {
  // OpArg{value} holds a float, which fits because ReadEventBindings marks only Float operations
  // dynamic.
  for (const auto& b : bindings)
    if (b.target) b.op->call(*b.target, b.dynamic ? OpArg{value} : b.arg);
  for (const auto& l : listeners_) l(value);
}

std::string WorldBoundProblem(double v) {
  std::ostringstream o;
  o << v;
  return "number " + o.str() + " is beyond the world's bound (each value within -100000 to 100000, 100 km)";
}

std::string ReadFloats(const FieldSource& s, float* out, int n) {
  if (!s.IsArray() || s.Size() != static_cast<std::size_t>(n))
    return "expected an array of " + std::to_string(n) + " numbers";
  for (int i = 0; i < n; ++i) {
    if (!s.At(i).IsNumber()) return "expected an array of " + std::to_string(n) + " numbers";
    const double v = s.At(i).AsNumber();
    // Written as a negated <= so that NaN is refused too. Elements before a bad one are already
    // stored: [1, 2, 200000] leaves 1 and 2 in `out`.
    if (!(std::fabs(v) <= kWorldBound)) return WorldBoundProblem(v);
    out[i] = static_cast<float>(v);
  }
  return {};
}

std::string ReadColor(const FieldSource& s, Color& out) {
  if (s.IsString()) {
    std::string h = s.AsString();
    if ((h.size() != 7 && h.size() != 9) || h[0] != '#') return "expected a colour \"#rrggbb\" or \"#rrggbbaa\"";
    float c[4] = {1, 1, 1, 1};
    // "#ff8000" gives "ff", "80", "00", so 1, 128/255 (about 0.5) and 0, and alpha keeps its
    // default of 1. Nine characters add a fourth pass for alpha.
    for (std::size_t i = 0; i * 2 + 1 < h.size(); ++i) {
      char* end = nullptr;
      std::string byte = h.substr(1 + i * 2, 2);
      long v = std::strtol(byte.c_str(), &end, 16);
      // strtol stops at the first character it cannot use, so a pair such as "0g" leaves `end`
      // short of the terminator.
      if (*end) return "expected hexadecimal digits in colour '" + h + "'";
      c[i] = static_cast<float>(v) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return {};
  }
  if (!s.IsArray() || (s.Size() != 3 && s.Size() != 4)) return "expected a colour [r, g, b] or [r, g, b, a]";
  float c[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < s.Size(); ++i) {
    if (!s.At(i).IsNumber()) return "expected a colour [r, g, b] or [r, g, b, a]";
    c[i] = static_cast<float>(s.At(i).AsNumber());
  }
  out = {c[0], c[1], c[2], c[3]};
  return {};
}

// `accept` alone decides the match; FieldTraits passes a dynamic_cast test, so subclasses of the
// field's type qualify. `cpp` and `cppName` serve only the error text.
std::string ReadComponentRef(const FieldSource& s, std::type_index cpp, const char* cppName,
                             const std::function<bool(Component*)>& accept, Component*& out) {
  out = nullptr;
  if (s.IsNull()) return {};
  if (!s.IsString()) return "expected the path of an object";
  std::string err;
  GameObject* o = s.ResolveObject(s.AsString(), &err);
  if (!o) return err;
  for (auto& c : o->components())
    if (accept(c.get())) {
      out = c.get();
      return {};
    }
  const ComponentType* t = s.registry().Find(cpp);
  return "object '" + s.AsString() + "' has no " + (t ? t->name : std::string(cppName)) + " component";
}

// Bindings are appended as they pass, so after an error `out` keeps those before the bad entry.
// Null gives an empty list.
std::string ReadEventBindings(const FieldSource& s, std::vector<EventBinding>& out, bool allowDynamicFloat) {
  out.clear();
  if (s.IsNull()) return {};
  if (!s.IsArray()) return "expected an array of bindings {\"target\", \"component\", \"op\", \"arg\"}";
  for (std::size_t i = 0; i < s.Size(); ++i) {
    const FieldSource& b = s.At(i);
    std::string at = "[" + std::to_string(i) + "]: ";
    if (!b.IsObject()) return at + "expected a binding {\"target\", \"component\", \"op\", \"arg\"}";
    // A misspelt "arg" must not pass as a missing one, which is valid for some operations.
    for (const auto& k : b.Keys())
      if (k != "target" && k != "component" && k != "op" && k != "arg") return at + "unknown key '" + k + "'";
    const FieldSource* target = b.Member("target");
    const FieldSource* comp = b.Member("component");
    const FieldSource* op = b.Member("op");
    if (!target || !target->IsString()) return at + "'target' must be an object path";
    if (!comp || !comp->IsString()) return at + "'component' must be a component type name";
    if (!op || !op->IsString()) return at + "'op' must be an operation name";
    const ComponentType* type = s.registry().Find(comp->AsString());
    if (!type) return at + "unknown component type '" + comp->AsString() + "'";
    const Operation* o = type->FindOperation(op->AsString());
    if (!o) return at + "component type '" + type->name + "' has no bindable operation '" + op->AsString() + "'";
    std::string err;
    GameObject* obj = s.ResolveObject(target->AsString(), &err);
    if (!obj) return at + err;
    Component* c = nullptr;
    // Compares registry entries, not C++ inheritance: a component whose type() is a derived entry
    // is not found under its base's name.
    for (auto& x : obj->components())
      if (x->type() == type) {
        c = x.get();
        break;
      }
    if (!c) return at + "object '" + target->AsString() + "' has no " + type->name + " component";
    EventBinding eb;
    eb.target = c;
    eb.op = o;
    const FieldSource* arg = b.Member("arg");
    switch (o->arg) {
      case ArgKind::None:
        if (arg) return at + "operation '" + o->name + "' takes no argument";
        break;
      case ArgKind::Int:
        // The limit keeps the cast to int defined; being symmetric, it also refuses -2147483648.
        if (!arg || !arg->IsInteger() || std::fabs(arg->AsNumber()) > 2147483647.0)
          return at + "operation '" + o->name + "' needs an integer 'arg' (32 bits)";
        eb.arg = static_cast<int>(arg->AsNumber());
        break;
      case ArgKind::Float:
        // With no "arg", `eb.arg` stays empty and FloatEvent::Invoke supplies its value instead.
        // For a plain Event the same omission is an error.
        if (!arg && allowDynamicFloat) {
          eb.dynamic = true;
          break;
        }
        if (!arg || !arg->IsNumber()) return at + "operation '" + o->name + "' needs a number 'arg'";
        eb.arg = static_cast<float>(arg->AsNumber());
        break;
      case ArgKind::String:
        if (!arg || !arg->IsString()) return at + "operation '" + o->name + "' needs a string 'arg'";
        eb.arg = arg->AsString();
        break;
    }
    out.push_back(std::move(eb));
  }
  return {};
}

}  // namespace ky
