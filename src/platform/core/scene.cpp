/*
 * Runs a scene: it owns the objects, decides which components are live, calls their hooks, and
 * handles delayed calls and destruction. Activity changes pass through UpdateLive, which updates
 * the hook lists before calling OnEnable or OnDisable. Frame then works from those lists in a
 * fixed order: starts, physics steps, frame hooks, due calls, and finally destruction. Hooks may
 * change the scene while a list is being walked, so removals leave null holes and additions go at
 * the end until NormalizeLists restores serial order. Activate must run before components can go
 * live.
 */
#include "platform/core/scene.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/core/registry.h"

namespace ky {

Scene::Scene(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {
  // Enough room that steady play schedules and ticks without reallocating.
  calls_.reserve(256);
  activeChanges_.reserve(256);
  dueBatch_.reserve(256);
  startBatch_.reserve(256);
}

// All OnDisable hooks run before any object is freed, so a hook can still reach other objects.
// live_ is cleared before each hook, so UpdateLive cannot disable the same component twice.
Scene::~Scene() {
  life_.reset();
  calls_.clear();
  // Components see their scene go away as a disable, as when hidden.
  iterating_ = true;
  for (auto& o : objects_)
    for (auto& c : o->components_)
      if (c->live_) {
        c->live_ = false;
        c->OnDisable();
      }
  iterating_ = false;
  objects_.clear();
  systems_.clear();
}

const Clock& Scene::clock() const { return engine_.clock(); }

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& o = *objects_.back();
  o.parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(&o);
  // Before Activate() the object is only linked into the tree; Activate() later walks the roots
  // and reaches it there.
  if (activated_) PropagateActive(o);
  return o;
}

// Root names need not be unique: if the first match lacks the rest of the path, the search goes on
// to the next root of that name. For "Menu/Panel", "Menu" is matched here and "Panel" goes to
// FindChild. Hidden roots are found too.
GameObject* Scene::Find(std::string_view path) const {
  auto slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (GameObject* r : roots_)
    if (r->name() == first) {
      if (slash == std::string_view::npos) return r;
      if (GameObject* g = r->FindChild(path.substr(slash + 1))) return g;
    }
  return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag, bool includeHidden) const {
  for (auto& o : objects_)
    if (o->CompareTag(tag) && (includeHidden || o->activeInHierarchy())) return o.get();
  return nullptr;
}

SceneSystem& Scene::AddSystem(std::unique_ptr<SceneSystem> system) {
  systems_.push_back(std::move(system));
  return *systems_.back();
}

GameObject* Scene::Instantiate(GameObject& original, GameObject* parent) {
  if (!instantiator_) {
    std::fprintf(stderr, "kurayami: Instantiate('%s'): this scene was not loaded from a file\n",
                 original.path().c_str());
    std::abort();
  }
  return instantiator_(*this, original, parent);
}

// activated_ must be set first, since UpdateLive does nothing without it. OnStart is not called
// here; it waits for the first Frame, after the systems' SceneLoaded.
void Scene::Activate() {
  activated_ = true;
  std::vector<GameObject*> changed;
  for (GameObject* r : roots_) r->UpdateActiveInHierarchy(true, changed);
  // Creation hooks for every active object first, then the enables, so that
  // a component's OnEnable can rely on every other's OnCreate.
  for (GameObject* o : changed) {
    o->created_ = true;
    for (auto& c : o->components_)
      if (!c->created_) {
        c->created_ = true;
        c->OnCreate();
      }
  }
  for (GameObject* o : changed)
    for (auto& c : o->components_) UpdateLive(*c);
  for (auto& s : systems_) s->SceneLoaded();
}

// Entries are read by index because a nested pass may grow the vector and move its storage. If
// this pass holds entries 0 to 2, a nested one starts at 3 and shrinks the list back to 3. A root
// counts as having an active parent.
void Scene::PropagateActive(GameObject& root) {
  // One shared list for every change, used as a stack: hooks run by this
  // pass may show or hide other objects, whose changes go above ours and are
  // gone again when they return. Showing and hiding allocates nothing once
  // the list has grown.
  const std::size_t start = activeChanges_.size();
  root.UpdateActiveInHierarchy(root.parent_ ? root.parent_->activeInHierarchy_ : true, activeChanges_);
  const std::size_t end = activeChanges_.size();
  for (std::size_t i = start; i < end; ++i) ObjectActivated(*activeChanges_[i]);
  activeChanges_.resize(start);
}

// Creation comes before enabling within this object only. Unlike in Activate, its components may
// be enabled before the next changed object has been created.
void Scene::ObjectActivated(GameObject& o) {
  if (o.activeInHierarchy_) {
    o.created_ = true;
    for (auto& c : o.components_)
      if (!c->created_) {
        c->created_ = true;
        c->OnCreate();
      }
  }
  for (auto& c : o.components_) UpdateLive(*c);
}

// A component is live when it is enabled and its object is active in the hierarchy. Calling this
// without a change has no effect. A disabled component on an active object still gets OnCreate,
// once.
void Scene::UpdateLive(Component& c) {
  if (!activated_) return;
  if (c.owner_->activeInHierarchy_ && !c.created_) {
    c.created_ = true;
    c.OnCreate();
  }
  // Computed after OnCreate, which may itself have changed enabled_. The flag and lists are
  // updated before the hook below, so a nested change starts from a consistent state.
  bool live = c.enabled_ && c.owner_->activeInHierarchy_;
  if (live == c.live_) return;
  c.live_ = live;
  ComponentLive(c, live);
  if (live)
    c.OnEnable();
  else
    c.OnDisable();
}

// The list must be sorted and free of nulls, as the comparison dereferences its entries. With
// serials 2, 5 and 9, serial 7 goes in before 9.
void Scene::InsertSorted(std::vector<Component*>& list, Component* c) {
  auto it = std::lower_bound(list.begin(), list.end(), c,
                             [](Component* a, Component* b) { return a->serial_ < b->serial_; });
  list.insert(it, c);
}

// The order of steps matters: nulls go first because sorting dereferences entries, and unique
// drops only neighbouring repeats, so it needs the sorted list. Entries move, so this must not run
// while a pass is indexing a list.
void Scene::NormalizeLists() {
  for (auto* l : {&frameList_, &physicsList_, &startList_}) {
    l->erase(std::remove(l->begin(), l->end(), nullptr), l->end());
    std::sort(l->begin(), l->end(), [](Component* a, Component* b) { return a->serial_ < b->serial_; });
    l->erase(std::unique(l->begin(), l->end()), l->end());
  }
  listsDirty_ = false;
}

// Leaving a hole keeps the other indexes unchanged, so a running pass neither skips nor repeats a
// component. A component that is not in the list is ignored.
void Scene::RemoveFrom(std::vector<Component*>& list, Component* c) {
  auto it = std::find(list.begin(), list.end(), c);
  if (it != list.end()) *it = nullptr;  // compacted after the current pass
}

void Scene::ComponentLive(Component& c, bool live) {
  if (live) {
    // Compact first so the sorted insert sees no holes.
    if (listsDirty_ && !iterating_) NormalizeLists();
    if (iterating_) {
      // Appending keeps the pass stable; order is restored when compacting.
      if (c.hooks_ & kHookFrame) frameList_.push_back(&c);
      if (c.hooks_ & kHookPhysics) physicsList_.push_back(&c);
      if (!c.started_) startList_.push_back(&c);
      listsDirty_ = true;
    } else {
      if (c.hooks_ & kHookFrame) InsertSorted(frameList_, &c);
      if (c.hooks_ & kHookPhysics) InsertSorted(physicsList_, &c);
      if (!c.started_) InsertSorted(startList_, &c);
    }
  } else {
    if (c.hooks_ & kHookFrame) RemoveFrom(frameList_, &c);
    if (c.hooks_ & kHookPhysics) RemoveFrom(physicsList_, &c);
    RemoveFrom(startList_, &c);
    listsDirty_ = true;
  }
}

void Scene::RunStarts() {
  // A component enabled by another's OnStart starts in the next frame.
  startBatch_.clear();
  for (Component* c : startList_)
    if (c) startBatch_.push_back(c);
  startList_.clear();
  // An earlier OnStart may have disabled a later component; it stays unstarted and is queued again
  // when it next goes live. One disabled and enabled again can be both here and in startList_, and
  // the started_ test stops a second start.
  for (Component* c : startBatch_) {
    if (!c->live_ || c->started_) continue;
    c->started_ = true;
    c->OnStart();
  }
}

void Scene::Frame(float dt) {
  if (listsDirty_) NormalizeLists();
  if (!startList_.empty()) RunStarts();

  physicsAccumulator_ += dt;
  int steps = 0;
  // A dt of two and a half fixed steps runs two and carries the half over. The small tolerance
  // lets a sum that rounding left just short still count as a whole step.
  while (physicsAccumulator_ >= Clock::kFixedDeltaTime - 1e-6f) {
    physicsAccumulator_ -= Clock::kFixedDeltaTime;
    if (++steps > kMaxPhysicsSteps) {
      physicsAccumulator_ = 0;  // far behind: drop the debt rather than spiral
      break;
    }
    iterating_ = true;
    // The size is read on each turn, so components with the physics hook that are enabled during
    // this pass are reached by it too.
    for (std::size_t i = 0; i < physicsList_.size(); ++i)
      if (Component* c = physicsList_[i]; c && c->live_) c->OnPhysicsStep();
    iterating_ = false;
    for (auto& s : systems_) s->PhysicsStep(Clock::kFixedDeltaTime);
  }

  for (auto& s : systems_) s->BeforeFrame(dt);

  iterating_ = true;
  // Components enabled during this pass were appended; they wait a frame.
  const std::size_t n = frameList_.size();
  for (std::size_t i = 0; i < n; ++i)
    if (Component* c = frameList_[i]; c && c->live_ && c->started_) c->OnFrame();
  iterating_ = false;

  RunCalls();

  for (auto& s : systems_) s->AfterFrame(dt);

  // Destruction comes last so that pointers to marked objects stay valid for the hooks, calls and
  // systems above.
  if (!toDestroy_.empty()) DestroyPending();
}

// The operation must take no argument, since RunCalls passes an empty OpArg. Both pointers are
// kept until the call runs or is cancelled. The sequence number orders calls due at the same time.
void Scene::ScheduleCall(Component& c, const Operation& op, float seconds) {
  calls_.push_back(Call{&c, &op, clock().time + static_cast<double>(seconds), nextCallSeq_++});
}

// An empty `op` cancels all of the component's calls. Entries in the running batch are only
// cleared, not erased, because RunCalls is indexing it.
void Scene::CancelCalls(const Component& c, std::string_view op) {
  std::erase_if(calls_, [&](const Call& k) { return k.target == &c && (op.empty() || k.op->name == op); });
  for (Call& k : dueBatch_)
    if (k.target == &c && (op.empty() || k.op->name == op)) k.target = nullptr;
}

// Calls already moved to the running batch do not count, so an operation asking about itself sees
// only calls scheduled anew.
bool Scene::IsCallPending(const Component& c, std::string_view op) const {
  for (const Call& k : calls_)
    if (k.target == &c && k.op->name == op) return true;
  return false;
}

void Scene::RunCalls() {
  if (calls_.empty()) return;
  const double now = clock().time + 1e-9;
  dueBatch_.clear();
  for (const Call& k : calls_)
    if (k.due <= now) dueBatch_.push_back(k);
  if (dueBatch_.empty()) return;
  // Uses the same test as the copy above, so a call is either in the batch or still waiting, not
  // both. For due times 2.0 (seq 7), 1.5 (seq 9) and 2.0 (seq 3), the sort below gives seq 9, 3,
  // 7.
  std::erase_if(calls_, [now](const Call& k) { return k.due <= now; });
  std::sort(dueBatch_.begin(), dueBatch_.end(),
            [](const Call& a, const Call& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
  // Calls asked for while these run go to calls_ and wait for a later frame.
  for (std::size_t i = 0; i < dueBatch_.size(); ++i) {
    Call k = dueBatch_[i];
    if (k.target) k.op->call(*k.target, OpArg{});
  }
  dueBatch_.clear();
}

// Only marks the object, and marking it twice has no further effect. It stays usable until the end
// of the frame.
void Scene::Destroy(GameObject& object) {
  if (std::find(toDestroy_.begin(), toDestroy_.end(), &object) == toDestroy_.end()) toDestroy_.push_back(&object);
}

// Collects the marked objects with all their descendants, disables their components, unlinks them
// and then frees them. The doomed check handles a child that was marked along with its parent.
void Scene::DestroyPending() {
  std::vector<GameObject*> doomed;
  std::vector<GameObject*> stack(toDestroy_.begin(), toDestroy_.end());
  toDestroy_.clear();
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (std::find(doomed.begin(), doomed.end(), o) != doomed.end()) continue;
    doomed.push_back(o);
    for (GameObject* ch : o->children_) stack.push_back(ch);
  }
  for (GameObject* o : doomed)
    for (auto& c : o->components_) {
      if (c->live_) {
        c->live_ = false;
        ComponentLive(*c, false);
        c->OnDisable();
      }
      // Pending calls hold raw component pointers, so they must go before the component does.
      CancelCalls(*c, {});
    }
  for (GameObject* o : doomed) {
    auto& list = o->parent_ ? o->parent_->children_ : roots_;
    // Only the top of a doomed subtree needs unlinking; deeper child lists disappear with their
    // parents. A null parent is not in doomed, so roots are removed from roots_.
    if (std::find(doomed.begin(), doomed.end(), o->parent_) == doomed.end())
      list.erase(std::remove(list.begin(), list.end(), o), list.end());
  }
  NormalizeLists();  // drop dangling entries before the objects go
  std::erase_if(objects_, [&](const std::unique_ptr<GameObject>& p) {
    return std::find(doomed.begin(), doomed.end(), p.get()) != doomed.end();
  });
}

}  // namespace ky
