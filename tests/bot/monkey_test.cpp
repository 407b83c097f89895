// The monkey: random taps, drags and key presses for twenty minutes of play
// in each scene. The game must keep running (no failed frame, nothing the
// sanitizers object to), never hold a pause that the controls on screen
// cannot end, and the creature must keep reaching its waypoints.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "app_modules.h"
#include "game/core/pause_script.h"
#include "game/creature/creature.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/virtual_input.h"
#include "platform/ui/event_system.h"

namespace ky::test {
namespace {

// A phone that keeps up only thirty frames a second; half the frames of
// sixty, so twenty minutes stay cheap under the sanitizers.
constexpr float kDt = 1.0f / 30;
constexpr float kMinutes = 20;
// A pause held this long under random fingers is one the screen cannot end.
constexpr float kStuckPause = 240;
// The creature on its patrol reaches its next waypoint within this time.
constexpr float kWaypointBound = 120;

bool Paused() { return PauseScript::instance.Get() && PauseScript::instance->pause; }

class Monkey {
 public:
  Monkey(Engine& engine, std::uint64_t seed) : engine_(engine), rng_(seed) {}

  // One frame of random fingers and keys.
  void Act() {
    EventSystem& ev = EventSystem::Of(*engine_.scene());
    const Vec2 screen(static_cast<float>(engine_.screen.width), static_cast<float>(engine_.screen.height));
    std::uniform_real_distribution<float> u(0, 1);
    auto anywhere = [&] { return Vec2(u(rng_) * screen.x, u(rng_) * screen.y); };
    if (u(rng_) < 0.16f) ev.Tap(anywhere(), 2);
    for (int f = 0; f < 2; ++f) {  // two thumbs that go down, wander and lift
      Finger& g = fingers_[f];
      if (!g.down && u(rng_) < 0.04f) {
        g.at = anywhere();
        g.down = true;
        ev.PointerDown(f, g.at);
      } else if (g.down) {
        g.at += Vec2(u(rng_) - 0.5f, u(rng_) - 0.5f) * 60.0f;
        g.at = glm::clamp(g.at, Vec2(0), screen);
        ev.PointerMove(f, g.at);
        if (u(rng_) < 0.02f) {
          ev.PointerUp(f, g.at);
          g.down = false;
        }
      }
    }
    VirtualInput& keys = *engine_.Service<VirtualInput>();
    keys.BeginFrame();
    for (int b = 0; b < VirtualInput::kButtonCount; ++b) {
      if (b == VirtualInput::kDebug) continue;
      const auto button = static_cast<VirtualInput::Button>(b);
      if (u(rng_) < 0.008f) keys.SetButton(button, !keys.Held(button));
    }
    if (u(rng_) < 0.02f) keys.SetKeyStick(Vec2(std::floor(u(rng_) * 3) - 1, std::floor(u(rng_) * 3) - 1));
  }
  // The fingers are lost with the scene they touched.
  void Forget() { fingers_[0].down = fingers_[1].down = false; }

 private:
  struct Finger {
    bool down = false;
    Vec2 at{0};
  };
  Engine& engine_;
  std::mt19937_64 rng_;
  Finger fingers_[2];
};

struct MonkeyCase {
  const char* scene;
  std::uint64_t seed;
};

void PrintTo(const MonkeyCase& c, std::ostream* os) { *os << c.scene << " seed " << c.seed; }

class MonkeyRun : public testing::TestWithParam<MonkeyCase> {};

TEST_P(MonkeyRun, TwentyMinutesOfRandomFingersAndKeys) {
  const MonkeyCase& c = GetParam();
  CaptureLog log;
  AppOptions o;
  o.contentDir = KURAYAMI_CONTENT_DIR;
  o.memoryPrefs = true;
  o.headless = true;
  o.lang = "ja";
  App app(log, o);
  Engine& engine = app.engine();
  engine.random().Reseed(c.seed);
  ASSERT_TRUE(engine.LoadScene(c.scene).ok());
  Monkey monkey(engine, c.seed);

  float pausedFor = 0, sincePoint = 0, longestPause = 0, longestWalk = 0;
  int lastPoint = -1, points = 0, reloads = 0;
  const int frames = static_cast<int>(kMinutes * 60 / kDt);
  for (int i = 0; i < frames; ++i) {
    monkey.Act();
    Status s = engine.Frame(kDt);
    ASSERT_TRUE(s.ok()) << c.scene << " at " << i * kDt << " s: " << s.error();
    if (engine.scene()->name() != c.scene) {
      // The fingers found the way to another scene: back to the one on test.
      ASSERT_TRUE(engine.LoadScene(c.scene).ok());
      monkey.Forget();
      ++reloads;
      pausedFor = sincePoint = 0;
      lastPoint = -1;
      continue;
    }
    pausedFor = Paused() ? pausedFor + kDt : 0;
    longestPause = std::max(longestPause, pausedFor);
    ASSERT_LT(pausedFor, kStuckPause) << c.scene << ": a pause that never ends, at " << i * kDt << " s";

    GameObject* enemy = engine.scene()->Find("Enemy");
    Creature* creature = enemy ? enemy->GetComponent<Creature>() : nullptr;
    if (!creature) continue;
    // Only the patrol is bound: a chase, a catch or a pause holds it up.
    if (Paused() || creature->motion != CreatureMotion::Walk || creature->destPoint != lastPoint) {
      if (creature->destPoint != lastPoint) ++points;
      lastPoint = creature->destPoint;
      sincePoint = 0;
      continue;
    }
    sincePoint += kDt;
    longestWalk = std::max(longestWalk, sincePoint);
    ASSERT_LT(sincePoint, kWaypointBound) << c.scene << ": the creature never reached point " << lastPoint << " from ("
                                          << creature->transform().position().x << ", "
                                          << creature->transform().position().z << "), at " << i * kDt << " s";
  }
  std::printf("%s: longest pause %.0f s, longest walk to a point %.0f s, %d points, %d returns to the scene\n", c.scene,
              longestPause, longestWalk, points, reloads);
}

INSTANTIATE_TEST_SUITE_P(Scenes, MonkeyRun, testing::Values(MonkeyCase{"TitleScene", 4}, MonkeyCase{"MainScene", 5},
                                                         MonkeyCase{"Ending", 6}),
                         [](const testing::TestParamInfo<MonkeyCase>& i) { return std::string(i.param.scene); });

}  // namespace
}  // namespace ky::test
