// One table for component types: each type declares, once, its scene-set
// fields (with their scene-file names) and its bindable operations (those
// that UI events, animation events and delayed calls name). Loading,
// validation, bindings and delayed calls all read this table, so a name that
// is not declared is a load error, never a silent no-op.
//
//   registry.Register<Player>("Player")
//       .Field("speed", &Player::speed)
//       .Field("camera", &Player::camera)       // Camera* : a component reference
//       .Op("RunButton", &Player::RunButton)    // void()
//       .Op("Difficulty", &Player::Difficulty); // void(int)
#pragma once
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace ky {

class GameObject;
class ComponentRegistry;

// A value in a scene file, seen by the field that is being set from it. The
// scene loader implements it over JSON; references are resolved through it.
class FieldSource {
 public:
  virtual ~FieldSource() = default;
  virtual bool IsNull() const = 0;
  virtual bool IsNumber() const = 0;
  virtual bool IsInteger() const = 0;
  virtual bool IsBool() const = 0;
  virtual bool IsString() const = 0;
  virtual bool IsArray() const = 0;
  virtual bool IsObject() const = 0;
  virtual double AsNumber() const = 0;
  virtual bool AsBool() const = 0;
  virtual std::string AsString() const = 0;
  virtual std::size_t Size() const = 0;                             // array length
  virtual const FieldSource& At(std::size_t i) const = 0;           // array element
  virtual const FieldSource* Member(std::string_view key) const = 0;  // object member or nullptr
  virtual std::vector<std::string> Keys() const = 0;                // object member names
  // The object at a path from the scene root; nullptr with *error set if none.
  virtual GameObject* ResolveObject(std::string_view path, std::string* error) const = 0;
  // The named asset of a kind; nullptr with *error set if it cannot be had.
  virtual Asset* ResolveAsset(std::string_view kind, std::string_view name, std::string* error) const = 0;
  virtual const ComponentRegistry& registry() const = 0;
};

// Arguments that bindings can pass to operations.
using OpArg = std::variant<std::monostate, int, float, std::string>;
enum class ArgKind { None, Int, Float, String };
const char* ArgKindName(ArgKind k);

struct Operation {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const OpArg&)> call;
};

struct FieldInfo {
  std::string name;
  std::string typeName;  // for messages: "float", "array of object", ...
  // Sets the field of `c` from `src`; returns an empty string or what was wrong.
  std::function<std::string(Component& c, const FieldSource& src)> read;
  bool required = false;
  int count = -1;  // required array length, -1 for any
};

// A float channel an animation clip can drive ("color.a", "fieldOfView",
// "anchoredPosition.x", ...). Object-level channels (local position,
// rotation, scale, active) belong to the animation module itself.
struct AnimatableProperty {
  std::string name;
  std::function<void(Component&, float)> set;
  std::function<float(Component&)> get;
};

struct ComponentType {
  std::string name;
  std::type_index cpp = typeid(void);
  unsigned hooks = 0;
  std::function<std::unique_ptr<Component>()> make;
  std::vector<FieldInfo> fields;
  std::vector<Operation> operations;
  std::vector<AnimatableProperty> animatables;

  const FieldInfo* FindField(std::string_view n) const;
  const AnimatableProperty* FindAnimatable(std::string_view n) const;
  const Operation* FindOperation(std::string_view n) const;
};

// Reads one field type from a scene value. Specialised below for numbers,
// bools, strings, vectors, colours, object/component/asset references,
// arrays and events; a component can specialise it for its own value types.
template <class T, class Enable = void>
struct FieldTraits;

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& t) : t_(t) {}
  // A scene-set field. `name` is the name in the scene file.
  template <class M>
  TypeBuilder& Field(std::string name, M T::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = FieldTraits<M>::Name();
    f.read = [member](Component& c, const FieldSource& src) {
      return FieldTraits<M>::Read(src, static_cast<T&>(c).*member);
    };
    t_.fields.push_back(std::move(f));
    return *this;
  }
  // A field T has from a base class.
  template <class M, class B>
    requires(std::is_base_of_v<B, T> && !std::is_same_v<B, T>)
  TypeBuilder& Field(std::string name, M B::*member) {
    return Field(std::move(name), static_cast<M T::*>(member));
  }
  // Marks the last field as one the scene must set.
  TypeBuilder& Required() {
    t_.fields.back().required = true;
    return *this;
  }
  // Marks the last field (an array) as required with exactly n entries.
  TypeBuilder& Count(int n) {
    t_.fields.back().required = true;
    t_.fields.back().count = n;
    return *this;
  }
  // Limits the last (number) field to [lo, hi]: for values that size work
  // or memory, such as a mesh's segment count.
  TypeBuilder& Range(double lo, double hi) {
    FieldInfo& f = t_.fields.back();
    auto shown = [](double v) {
      return v == std::floor(v) ? std::to_string(static_cast<long long>(v)) : std::to_string(v);
    };
    f.read = [read = std::move(f.read), lo, hi, text = "expected a value from " + shown(lo) + " to " + shown(hi)](
                 Component& c, const FieldSource& src) -> std::string {
      if (src.IsNumber() && !(src.AsNumber() >= lo && src.AsNumber() <= hi)) return text;
      return read(c, src);
    };
    return *this;
  }
  // A float channel animation clips may drive, by getter and setter...
  TypeBuilder& Animatable(std::string name, std::function<void(T&, float)> set, std::function<float(T&)> get) {
    t_.animatables.push_back(AnimatableProperty{
        std::move(name), [set](Component& c, float v) { set(static_cast<T&>(c), v); },
        [get](Component& c) { return get(static_cast<T&>(c)); }});
    return *this;
  }
  // ...or straight on a float member.
  TypeBuilder& Animatable(std::string name, float T::*member) {
    return Animatable(
        std::move(name), [member](T& c, float v) { c.*member = v; }, [member](T& c) { return c.*member; });
  }
  // A bindable operation with no argument, or one int, float or string.
  TypeBuilder& Op(std::string name, void (T::*fn)()) {
    return Add(std::move(name), ArgKind::None, [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); });
  }
  TypeBuilder& Op(std::string name, void (T::*fn)(int)) {
    return Add(std::move(name), ArgKind::Int,
               [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(std::get<int>(a)); });
  }
  TypeBuilder& Op(std::string name, void (T::*fn)(float)) {
    return Add(std::move(name), ArgKind::Float,
               [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(std::get<float>(a)); });
  }
  TypeBuilder& Op(std::string name, void (T::*fn)(const std::string&)) {
    return Add(std::move(name), ArgKind::String,
               [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(std::get<std::string>(a)); });
  }

 private:
  TypeBuilder& Add(std::string name, ArgKind k, std::function<void(Component&, const OpArg&)> call) {
    t_.operations.push_back(Operation{std::move(name), k, std::move(call)});
    return *this;
  }
  ComponentType& t_;
};

class ComponentRegistry {
 public:
  template <class T>
  TypeBuilder<T> Register(std::string name) {
    auto t = std::make_unique<ComponentType>();
    t->name = std::move(name);
    t->cpp = typeid(T);
    t->hooks = HooksOf<T>();
    t->make = [] { return std::make_unique<T>(); };
    ComponentType& ref = Add(std::move(t));
    return TypeBuilder<T>(ref);
  }
  // Registers T as a subtype: it inherits the fields and operations declared
  // for Base (which must be registered first).
  template <class T, class Base>
  TypeBuilder<T> RegisterDerived(std::string name) {
    const ComponentType* base = Find(typeid(Base));
    auto b = Register<T>(std::move(name));
    if (base) {
      ComponentType& t = *types_.back();
      t.fields.insert(t.fields.begin(), base->fields.begin(), base->fields.end());
      t.operations.insert(t.operations.begin(), base->operations.begin(), base->operations.end());
      t.animatables.insert(t.animatables.begin(), base->animatables.begin(), base->animatables.end());
    }
    return b;
  }
  const ComponentType* Find(std::string_view name) const;
  const ComponentType* Find(std::type_index cpp) const;
  const std::vector<std::unique_ptr<ComponentType>>& types() const { return types_; }

 private:
  ComponentType& Add(std::unique_ptr<ComponentType> t);
  std::vector<std::unique_ptr<ComponentType>> types_;
  std::map<std::string, ComponentType*, std::less<>> byName_;
  std::map<std::type_index, ComponentType*> byCpp_;
};

// A scene-bindable event: a list of (object, component type, operation,
// argument) bindings set in the scene data, plus listeners added in code.
// Invoke calls the bindings in order, then the listeners.
struct EventBinding {
  Component* target = nullptr;
  const Operation* op = nullptr;
  OpArg arg;
  bool dynamic = false;  // a FloatEvent passes its value instead of `arg`
};

class Event {
 public:
  void Invoke() const;
  void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  void RemoveAllListeners() { listeners_.clear(); }
  std::vector<EventBinding> bindings;

 private:
  std::vector<std::function<void()>> listeners_;
};

// An event with a float payload (a slider's value): bindings marked dynamic
// receive the value, the others their fixed argument.
class FloatEvent {
 public:
  void Invoke(float value) const;
  void AddListener(std::function<void(float)> fn) { listeners_.push_back(std::move(fn)); }
  std::vector<EventBinding> bindings;

 private:
  std::vector<std::function<void(float)>> listeners_;
};

// Reads the bindings of an event field: [{"target": path, "component": type,
// "op": name, "arg": value}], where "arg" may be left out for an operation
// without argument (or, for a FloatEvent, to receive the event's value).
std::string ReadEventBindings(const FieldSource& src, std::vector<EventBinding>& out, bool allowDynamicFloat);

// ---- FieldTraits for the common types ----

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static const char* Name() { return "integer"; }
  static std::string Read(const FieldSource& s, T& out) {
    if (!s.IsInteger()) return "expected an integer";
    // Converting a value the type cannot hold is undefined: refuse it.
    const double v = s.AsNumber();
    if (!(v >= static_cast<double>(std::numeric_limits<T>::min()) &&
          v < static_cast<double>(std::numeric_limits<T>::max()) + 1.0))
      return "expected an integer from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
             std::to_string(std::numeric_limits<T>::max());
    out = static_cast<T>(v);
    return {};
  }
};
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static const char* Name() { return "number"; }
  static std::string Read(const FieldSource& s, T& out) {
    if (!s.IsNumber()) return "expected a number";
    const double v = s.AsNumber();
    if (!(std::fabs(v) <= static_cast<double>(std::numeric_limits<T>::max()))) return "number out of range";
    out = static_cast<T>(v);
    return {};
  }
};
template <>
struct FieldTraits<bool> {
  static const char* Name() { return "bool"; }
  static std::string Read(const FieldSource& s, bool& out) {
    if (!s.IsBool()) return "expected true or false";
    out = s.AsBool();
    return {};
  }
};
template <>
struct FieldTraits<std::string> {
  static const char* Name() { return "string"; }
  static std::string Read(const FieldSource& s, std::string& out) {
    if (!s.IsString()) return "expected a string";
    out = s.AsString();
    return {};
  }
};

// How far from the origin a position, centre or size read from game data
// may reach: 100 km, far beyond any level, and far inside where physics
// bounds arithmetic on a shape (a volume is a product of three extents)
// would overflow a float. Vectors read from a scene are held to it.
inline constexpr float kWorldBound = 100000.0f;
// What is wrong with a value beyond kWorldBound.
std::string WorldBoundProblem(double v);
// Reads n numbers, each within kWorldBound.
std::string ReadFloats(const FieldSource& s, float* out, int n);
template <>
struct FieldTraits<Vec2> {
  static const char* Name() { return "vector of 2 numbers"; }
  static std::string Read(const FieldSource& s, Vec2& out) { return ReadFloats(s, &out.x, 2); }
};
template <>
struct FieldTraits<Vec3> {
  static const char* Name() { return "vector of 3 numbers"; }
  static std::string Read(const FieldSource& s, Vec3& out) { return ReadFloats(s, &out.x, 3); }
};
template <>
struct FieldTraits<Vec4> {
  static const char* Name() { return "vector of 4 numbers"; }
  static std::string Read(const FieldSource& s, Vec4& out) { return ReadFloats(s, &out.x, 4); }
};
// A colour: [r, g, b] or [r, g, b, a] in 0-1, or "#rrggbb" / "#rrggbbaa".
std::string ReadColor(const FieldSource& s, Color& out);
template <>
struct FieldTraits<Color> {
  static const char* Name() { return "colour"; }
  static std::string Read(const FieldSource& s, Color& out) { return ReadColor(s, out); }
};
// A rotation written as Euler degrees [x, y, z].
template <>
struct FieldTraits<Quat> {
  static const char* Name() { return "Euler angles"; }
  static std::string Read(const FieldSource& s, Quat& out) {
    Vec3 e;
    std::string err = ReadFloats(s, &e.x, 3);
    if (err.empty()) out = EulerToQuat(e);
    return err;
  }
};
// An object reference: a path from the scene root, or null.
template <>
struct FieldTraits<GameObject*> {
  static const char* Name() { return "object"; }
  static std::string Read(const FieldSource& s, GameObject*& out) {
    if (s.IsNull()) {
      out = nullptr;
      return {};
    }
    if (!s.IsString()) return "expected an object path";
    std::string err;
    out = s.ResolveObject(s.AsString(), &err);
    return err;
  }
};
// Finds the first component of `cpp` type on the object at the path.
std::string ReadComponentRef(const FieldSource& s, std::type_index cpp, const char* cppName,
                             const std::function<bool(Component*)>& accept, Component*& out);
// A component reference: the path of its object (its first component of the
// field's type is taken), or null.
template <class T>
struct FieldTraits<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static const char* Name() { return "component"; }
  static std::string Read(const FieldSource& s, T*& out) {
    Component* c = nullptr;
    std::string err = ReadComponentRef(
        s, typeid(T), typeid(T).name(), [](Component* x) { return dynamic_cast<T*>(x) != nullptr; }, c);
    out = dynamic_cast<T*>(c);
    return err;
  }
};
// An asset reference: its name, or null. T declares `static constexpr const
// char* kKind` naming its asset kind.
template <class T>
struct FieldTraits<T*, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
  static const char* Name() { return T::kKind; }
  static std::string Read(const FieldSource& s, T*& out) {
    if (s.IsNull()) {
      out = nullptr;
      return {};
    }
    if (!s.IsString()) return std::string("expected the name of a ") + T::kKind;
    std::string err;
    Asset* a = s.ResolveAsset(T::kKind, s.AsString(), &err);
    if (!err.empty()) return err;
    out = dynamic_cast<T*>(a);
    if (!out) return std::string("asset '") + s.AsString() + "' is not a " + T::kKind;
    return {};
  }
};
template <class T>
struct FieldTraits<std::vector<T>> {
  static std::string Name() { return std::string("array of ") + FieldTraits<T>::Name(); }
  static std::string Read(const FieldSource& s, std::vector<T>& out) {
    if (!s.IsArray()) return "expected an array";
    std::vector<T> v(s.Size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      T tmp{};
      std::string err = FieldTraits<T>::Read(s.At(i), tmp);
      if (!err.empty()) return "[" + std::to_string(i) + "]: " + err;
      v[i] = std::move(tmp);
    }
    out = std::move(v);
    return {};
  }
};
template <>
struct FieldTraits<Event> {
  static const char* Name() { return "event"; }
  static std::string Read(const FieldSource& s, Event& out) { return ReadEventBindings(s, out.bindings, false); }
};
template <>
struct FieldTraits<FloatEvent> {
  static const char* Name() { return "event"; }
  static std::string Read(const FieldSource& s, FloatEvent& out) {
    return ReadEventBindings(s, out.bindings, true);
  }
};

}  // namespace ky
