// A walking agent allocates nothing per frame, whether its destination
// stays (a patrol) or moves every frame (a chase).
#include "nav_fixture.h"
#include "testutil/alloc_counter.h"

namespace ky::test {
namespace {

TEST_F(NavFixture, SteadyFramesDoNotAllocate) {
  Scene& s = NewScene();
  BuildL(s);
  NavAgent& agent = Agent(s, kLStart);
  Start();
  ASSERT_TRUE(agent.SetDestination(kLEnd));
  Run(0.5f);
  {
    AllocScope scope;
    for (int i = 0; i < 60; ++i) {
      agent.SetDestination(kLEnd);
      ASSERT_TRUE(engine->Frame(1.0f / 60).ok());
    }
    EXPECT_EQ(scope.count(), 0u) << "patrol";
  }
  {
    AllocScope scope;
    for (int i = 0; i < 60; ++i) {
      agent.SetDestination(kLEnd - Vec3(0, 0, 0.02f * static_cast<float>(i)));
      ASSERT_TRUE(engine->Frame(1.0f / 60).ok());
    }
    EXPECT_EQ(scope.count(), 0u) << "chase";
  }
}

}  // namespace
}  // namespace ky::test
