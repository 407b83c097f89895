#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "testutil/alloc_counter.h"

namespace ky::test {
namespace {

// A looping clip with events and channels, switched by a bool every few
// frames, must run without touching the heap once it is bound.
TEST_F(AnimTest, SteadyStateFramesAllocateNothing) {
  auto& c = NewController("Busy");
  int run = c.AddParameter("Run", ParamType::Bool);
  AnimationClip walk = MarkClip("Walk", 0.5f, true, {{0, "step"}, {0.25f, "step"}});
  walk.curves.push_back(Ramp("", "", "localEulerAngles.y", 0.5f, 90));
  walk.curves.push_back(Ramp("Part", "Glow", "level", 0.5f, 1));
  AnimationClip runClip = walk;
  runClip.name = "Run";
  int w = c.AddState("Walk", c.AddClip(walk));
  int r = c.AddState("Run", c.AddClip(runClip));
  c.AddTransition(w, r).conditions = {{run, TransitionCondition::Mode::If}};
  c.AddTransition(r, w).conditions = {{run, TransitionCondition::Mode::IfNot}};
  ASSERT_TRUE(c.Finish().ok());
  GameObject* root = nullptr;
  Animator& a = Animated(c, &root);
  scene->CreateObject("Part", root).AddComponent<Glow>();
  receiver->calls.reserve(4096);
  Frames(10, 1 / 60.f);

  AllocScope scope;
  for (int i = 0; i < 600; ++i) {
    if (i % 37 == 0) a.SetBool("Run", (i / 37) % 2 == 0);
    ASSERT_TRUE(engine->Frame(1 / 60.f).ok());
  }
  EXPECT_EQ(scope.count(), 0u);
  EXPECT_GT(receiver->calls.size(), 20u);
}

}  // namespace
}  // namespace ky::test
