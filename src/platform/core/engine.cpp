/*
 * Runs the frame loop's core step and owns the one current scene. A switch requested during a
 * frame waits until the scene's own frame has returned, so no scene is destroyed while it is
 * running.
 */
#include "platform/core/engine.h"

namespace ky {

Engine::Engine(Log& log, ComponentRegistry& registry) : log_(log), registry_(registry) {}

Engine::~Engine() { scene_.reset(); }

std::unique_ptr<Scene> Engine::NewScene(std::string name) {
  auto s = std::make_unique<Scene>(*this, std::move(name));
  for (auto& f : systemFactories_) f(*s);
  return s;
}

Scene& Engine::SetScene(std::unique_ptr<Scene> scene) {
  scene_.reset();  // the old scene goes first: its single instances must be gone
  scene_ = std::move(scene);
  if (!scene_->activated()) scene_->Activate();
  return *scene_;
}

Status Engine::LoadScene(std::string_view name) {
  if (!loader_) return Error{"no scene loader is set"};
  // A missing loader leaves the current scene alone; a loader that fails leaves none.
  scene_.reset();
  auto loaded = loader_(*this, name);
  if (!loaded) return Error{loaded.error()};
  SetScene(std::move(loaded.value()));
  return {};
}

Status Engine::Frame(float dt) {
  clock_.deltaTime = dt;
  clock_.time += dt;
  ++clock_.frameCount;
  if (scene_) scene_->Frame(dt);
  if (!pendingScene_.empty() && (!gate_ || gate_(pendingScene_))) {
    std::string next = std::move(pendingScene_);
    // Cleared before loading, so a request made while the new scene loads survives to a later
    // frame.
    pendingScene_.clear();
    return LoadScene(next);
  }
  return {};
}

}  // namespace ky
