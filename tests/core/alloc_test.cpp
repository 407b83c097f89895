#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "testutil/alloc_counter.h"

namespace ky {
namespace {

class Ticker : public Component {
 public:
  int enables = 0;
  void OnEnable() override { ++enables; }
  void OnFrame() override {}
};

// Showing and hiding objects is part of play (effects, voices, panels): once
// the scene's lists have grown it must not touch the heap.
TEST(CoreAllocations, ShowingAndHidingObjectsAllocatesNothingInSteadyState) {
  CaptureLog log;
  ComponentRegistry registry;
  registry.Register<Ticker>("Ticker");
  Engine engine(log, registry);
  auto scene = engine.NewScene("S");
  GameObject& root = scene->CreateObject("Root");
  for (int i = 0; i < 10; ++i) scene->CreateObject("Child", &root).AddComponent<Ticker>();
  GameObject& leaf = scene->CreateObject("Leaf");
  Ticker* leafTicker = leaf.AddComponent<Ticker>();
  engine.SetScene(std::move(scene));
  for (int i = 0; i < 3; ++i) {  // warm up: every list reaches its size
    root.SetActive(false);
    root.SetActive(true);
    leaf.SetActive(false);
    leaf.SetActive(true);
    ASSERT_TRUE(engine.Frame(1.0f / 60).ok());
  }
  test::AllocScope scope;
  for (int i = 0; i < 100; ++i) {
    root.SetActive(i % 2 == 1);
    leaf.SetActive(i % 2 == 1);
    ASSERT_TRUE(engine.Frame(1.0f / 60).ok());
  }
  EXPECT_EQ(scope.count(), 0u);
  EXPECT_EQ(leafTicker->enables, 4 + 50);
}

}  // namespace
}  // namespace ky
