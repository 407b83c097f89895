/*
 * Scene data names a component and an operation, and this code turns each such pair into a direct
 * call that hands over a collider. Read looks up the component on its object and the handler in a
 * process-wide table, and stores both pointers as a binding; OnTriggerStay then runs the bindings
 * through Invoke. An operation has to be declared before the scene is read, because Read rejects a
 * name the table lacks. OnCreate separately scales the sphere's radius by difficulty.
 */
#include "game/creature/collision_detector.h"

#include "game/core/difficulty.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs_store.h"

namespace ky {

// Built on first use, so a declaration made early in start-up still finds a live table.
std::deque<CollisionDetector::TriggerEvent::Entry>& CollisionDetector::TriggerEvent::Table() {
  static std::deque<Entry> table;
  return table;
}

void CollisionDetector::TriggerEvent::Declare(std::string typeName, std::string op, Handler handler) {
  for (Entry& e : Table())
    if (e.type == typeName && e.op == op) {
      // Assigned in place, so the address Find gave out earlier stays valid and existing bindings
      // call the new handler.
      e.handler = std::move(handler);
      return;
    }
  Table().push_back(Entry{std::move(typeName), std::move(op), std::move(handler)});
}

const CollisionDetector::TriggerEvent::Handler* CollisionDetector::TriggerEvent::Find(std::string_view typeName,
                                                                                       std::string_view op) {
  for (const Entry& e : Table())
    if (e.type == typeName && e.op == op) return &e.handler;
  return nullptr;
}

void CollisionDetector::TriggerEvent::Invoke(Collider& other) const {
  // Bindings run in scene order, then listeners in the order they were added.
  for (const Binding& b : bindings)
    if (b.target && b.handler) (*b.handler)(*b.target, other);
  for (const auto& l : listeners_) l(other);
}

std::string FieldTraits<CollisionDetector::TriggerEvent>::Read(const FieldSource& s,
                                                               CollisionDetector::TriggerEvent& out) {
  // A null value keeps the bindings already in `out`, whereas an empty array clears them.
  if (s.IsNull()) return {};
  if (!s.IsArray()) return "expected an array of {\"target\", \"component\", \"op\"} bindings";
  out.bindings.clear();
  for (std::size_t i = 0; i < s.Size(); ++i) {
    const FieldSource& b = s.At(i);
    const std::string at = "[" + std::to_string(i) + "]: ";
    const FieldSource* target = b.Member("target");
    const FieldSource* component = b.Member("component");
    const FieldSource* op = b.Member("op");
    if (!target || !target->IsString() || !component || !component->IsString() || !op || !op->IsString())
      return at + "expected {\"target\": path, \"component\": type, \"op\": name}";
    std::string err;
    GameObject* o = s.ResolveObject(target->AsString(), &err);
    if (!o) return at + err;
    const std::string type = component->AsString();
    const ComponentType* ct = s.registry().Find(type);
    if (!ct) return at + "unknown component type '" + type + "'";
    Component* c = nullptr;
    // Handlers cast the component to its declared type without a check, so the exact type must
    // match here. With two components of that type on the object, the first is bound.
    for (const auto& comp : o->components())
      if (comp->type() == ct) {
        c = comp.get();
        break;
      }
    if (!c) return at + "object '" + target->AsString() + "' has no " + type;
    const auto* handler = CollisionDetector::TriggerEvent::Find(type, op->AsString());
    if (!handler)
      return at + type + " has no operation '" + op->AsString() + "' that takes a collider";
    out.bindings.push_back({c, handler});
  }
  return {};
}

void CollisionDetector::OnCreate() {
  // The sphere is the range within which the creature notices the player at
  // all: the easier levels shrink it.
  const PrefsStore* prefs = engine().Service<PrefsStore>();
  const int difficulty = ReadDifficulty(prefs);
  auto* sphere = gameObject().GetComponent<SphereCollider>();
  if (!sphere) return;
  // The scene's radius is the full size: 10 becomes 6 at difficulty 0 and 8 at 1, and stays 10
  // otherwise. It is scaled in place, so a second run would shrink it again.
  if (difficulty == 0) sphere->radius *= 0.6f;
  if (difficulty == 1) sphere->radius *= 0.8f;
}

void CollisionDetector::OnTriggerStay(Collider& other) { onTriggerStay.Invoke(other); }

}  // namespace ky
