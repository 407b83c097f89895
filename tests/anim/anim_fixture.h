// A headless engine with the animation module, a receiver of animation
// events and a tiny component with an animatable channel.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/anim_module.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"

namespace ky::test {

// Records the events it receives, in order.
class Receiver : public Component {
 public:
  std::vector<std::string> calls;
  void Mark(const std::string& s) { calls.push_back(s); }
  void Count(int n) { calls.push_back("count " + std::to_string(n)); }
  void Ping() { calls.push_back("ping"); }
};

// Jumps its object's animator to another state from inside an event.
class Jumper : public Component {
 public:
  void Jump(const std::string& state) { gameObject().GetComponent<Animator>()->Play(state); }
};

class Glow : public Component {
 public:
  float level = 0;
};

class AnimTest : public ::testing::Test {
 protected:
  AnimTest() {
    RegisterAnimComponents(reg);
    reg.Register<Receiver>("Receiver").Op("Mark", &Receiver::Mark).Op("Count", &Receiver::Count).Op("Ping", &Receiver::Ping);
    reg.Register<Jumper>("Jumper").Op("Jump", &Jumper::Jump);
    reg.Register<Glow>("Glow").Animatable("level", &Glow::level);
    engine = std::make_unique<Engine>(log, reg);
    InstallAnim(*engine);
    scene = &engine->SetScene(engine->NewScene("Test"));
  }

  // A clip of `length` seconds with events calling Mark(arg) at the times.
  static AnimationClip MarkClip(std::string name, float length, bool loop,
                                std::vector<std::pair<float, std::string>> marks) {
    AnimationClip c;
    c.name = std::move(name);
    c.length = length;
    c.loop = loop;
    for (auto& [t, s] : marks) c.events.push_back(AnimationEvent{t, "Mark", s});
    return c;
  }
  static AnimationCurve Ramp(std::string path, std::string component, std::string property, float t1, float v1,
                             bool step = false) {
    return AnimationCurve{std::move(path), std::move(component), std::move(property), step, {{0, 0}, {t1, v1}}};
  }

  AnimatorController& NewController(std::string name) {
    return *static_cast<AnimatorController*>(
        engine->assets().Put(AnimatorController::kKind, name, std::make_unique<AnimatorController>()));
  }

  // An object with a Receiver and an Animator playing `c`.
  Animator& Animated(AnimatorController& c, GameObject** out = nullptr) {
    GameObject& o = scene->CreateObject("Animated");
    receiver = o.AddComponent<Receiver>();
    Animator* a = o.AddComponent<Animator>();
    a->controller = &c;
    if (out) *out = &o;
    return *a;
  }

  void Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(engine->Frame(dt).ok());
  }

  CaptureLog log;
  ComponentRegistry reg;
  std::unique_ptr<Engine> engine;
  Scene* scene = nullptr;
  Receiver* receiver = nullptr;
};

}  // namespace ky::test
