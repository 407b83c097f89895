// CollisionDetector: the creature's detection sphere. Every physics step it
// passes each collider inside its trigger sphere to the operations bound to
// `onTriggerStay` (in the game, the creature's sighting test). Its radius is
// the scene's, narrowed by the difficulty when the sphere first appears.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace ky {

class Collider;

class CollisionDetector : public Component {
 public:
  // A scene-bindable event that carries the collider inside the sphere.
  // Scene data binds it like any event ({"target", "component", "op"}); the
  // operations it may name are those declared with DeclareOperation, since
  // a collider cannot travel through the plain event arguments.
  class TriggerEvent {
   public:
    using Handler = std::function<void(Component&, Collider&)>;
    struct Binding {
      Component* target = nullptr;
      const Handler* handler = nullptr;
    };

    // Declares `op` of component type T (registered as `typeName`) as one a
    // trigger event can call. Done once, next to the type's registration.
    // Declaring the same name again (every registry of the process runs the
    // registration) replaces the entry.
    template <class T>
    static void DeclareOperation(std::string typeName, std::string op, void (T::*fn)(Collider&)) {
      Declare(std::move(typeName), std::move(op),
              [fn](Component& c, Collider& x) { (static_cast<T&>(c).*fn)(x); });
    }
    // The handler of `op` on type `typeName`, or nullptr when none is declared.
    static const Handler* Find(std::string_view typeName, std::string_view op);

    void Invoke(Collider& other) const;
    void AddListener(std::function<void(Collider&)> fn) { listeners_.push_back(std::move(fn)); }

    std::vector<Binding> bindings;

   private:
    struct Entry {
      std::string type, op;
      Handler handler;
    };
    static std::deque<Entry>& Table();  // a deque: bindings keep pointers to handlers
    static void Declare(std::string typeName, std::string op, Handler handler);
    std::vector<std::function<void(Collider&)>> listeners_;
  };

  TriggerEvent onTriggerStay;

  void OnCreate() override;
  void OnTriggerStay(Collider& other) override;
};

template <>
struct FieldTraits<CollisionDetector::TriggerEvent> {
  static const char* Name() { return "trigger event"; }
  static std::string Read(const FieldSource& s, CollisionDetector::TriggerEvent& out);
};

}  // namespace ky
