// The picture's brightness from frame to frame while every effect that
// lights or darkens the whole screen plays, drawn on the software renderer,
// with the safe mode off and on. Measured as broadcasters measure flashes:
// the mean relative luminance of the whole picture (linear light, 0-1); a
// transition is a swing of at least a tenth of full while the darker state
// is below 0.8, a flash a pair of opposing transitions, and more than three
// flashes within any second fail. A saturated red swing (red at least 80 %
// of the light, its red-over-the-rest a sixteenth of full) is counted the
// same way. The safe mode must have no flash at all.
//
// Set KURAYAMI_FLASH_REPORT=1 to print each effect's figures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "game/core/access_options.h"
#include "game/core/pause_script.h"
#include "game/creature/creature.h"
#include "game/gadgets/flashlight_script.h"
#include "game/gadgets/tovik.h"
#include "platform/nav/nav_agent.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/controls.h"
#include "testutil/picture.h"

namespace ky::test {
namespace {

constexpr float kDt = 1.0f / 60;
constexpr int kW = 320, kH = 180;

double Linear(std::uint8_t v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

struct FrameLight {
  double luminance = 0;  // mean relative luminance
  double red = 0;        // mean red over green and blue, where red dominates
  bool redSaturated = false;
};

FrameLight Measure(const Bitmap& img) {
  static std::vector<double> lut = [] {
    std::vector<double> t(256);
    for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = Linear(static_cast<std::uint8_t>(i));
    return t;
  }();
  double r = 0, g = 0, b = 0;
  const std::size_t n = img.rgba.size() / 4;
  for (std::size_t i = 0; i < n; ++i) {
    r += lut[img.rgba[i * 4]];
    g += lut[img.rgba[i * 4 + 1]];
    b += lut[img.rgba[i * 4 + 2]];
  }
  r /= static_cast<double>(n);
  g /= static_cast<double>(n);
  b /= static_cast<double>(n);
  FrameLight f;
  f.luminance = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  f.redSaturated = r + g + b > 1e-6 && r / (r + g + b) >= 0.8;
  f.red = std::max(0.0, r - g - b);
  return f;
}

// Transitions of a series: swings of at least `threshold` from the last
// turning point, each timed at the frame it completes; a swing goes on (and
// counts once) for as long as it keeps its direction. `counts(low, high)`
// says whether a swing between the frames of its two ends is one at all.
std::vector<int> Transitions(const std::vector<double>& v, double threshold,
                             const std::function<bool(std::size_t, std::size_t)>& counts) {
  std::vector<int> out;
  std::size_t lo = 0, hi = 0, turn = 0;
  int dir = 0;  // the last transition: +1 rising, -1 falling, 0 none yet
  for (std::size_t i = 1; i < v.size(); ++i) {
    if (dir == 0) {
      if (v[i] < v[lo]) lo = i;
      if (v[i] > v[hi]) hi = i;
      if (v[i] - v[lo] >= threshold && counts(lo, i)) dir = 1;
      else if (v[hi] - v[i] >= threshold && counts(i, hi)) dir = -1;
      if (dir != 0) {
        out.push_back(static_cast<int>(i));
        turn = i;
      }
    } else if (dir == 1) {
      if (v[i] >= v[turn]) turn = i;
      else if (v[turn] - v[i] >= threshold && counts(i, turn)) {
        out.push_back(static_cast<int>(i));
        dir = -1;
        turn = i;
      }
    } else {
      if (v[i] <= v[turn]) turn = i;
      else if (v[i] - v[turn] >= threshold && counts(turn, i)) {
        out.push_back(static_cast<int>(i));
        dir = 1;
        turn = i;
      }
    }
  }
  return out;
}

// The most transitions completed within any one second.
int MostInASecond(const std::vector<int>& t) {
  int most = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    int n = 0;
    for (std::size_t j = i; j < t.size() && t[j] - t[i] < 60; ++j) ++n;
    most = std::max(most, n);
  }
  return most;
}

struct Figures {
  double biggestStep = 0;  // the largest change of luminance between two frames
  int transitions = 0, mostInASecond = 0;
  int redTransitions = 0, redMostInASecond = 0;
  double low = 1, high = 0;
  // Flashes in the worst second: pairs of opposing transitions.
  int flashes() const { return mostInASecond / 2; }
  int redFlashes() const { return redMostInASecond / 2; }
};

Figures Analyse(const std::vector<FrameLight>& frames) {
  Figures f;
  std::vector<double> lum, red;
  for (const FrameLight& l : frames) {
    lum.push_back(l.luminance);
    red.push_back(l.red);
    f.low = std::min(f.low, l.luminance);
    f.high = std::max(f.high, l.luminance);
  }
  for (std::size_t i = 1; i < lum.size(); ++i) f.biggestStep = std::max(f.biggestStep, std::abs(lum[i] - lum[i - 1]));
  const auto t = Transitions(lum, 0.1, [&](std::size_t a, std::size_t b) { return std::min(lum[a], lum[b]) < 0.8; });
  f.transitions = static_cast<int>(t.size());
  f.mostInASecond = MostInASecond(t);
  const auto rt = Transitions(red, 20.0 / 320.0, [&](std::size_t a, std::size_t b) {
    return frames[a].redSaturated || frames[b].redSaturated;
  });
  f.redTransitions = static_cast<int>(rt.size());
  f.redMostInASecond = MostInASecond(rt);
  return f;
}

// A synthetic series: the measure finds what it should.
TEST(FlashMeasure, CountsFlashesAndFades) {
  auto series = [](const std::function<double(int)>& at, int frames) {
    std::vector<FrameLight> v;
    for (int i = 0; i < frames; ++i) v.push_back(FrameLight{at(i), 0, false});
    return v;
  };
  // A dark picture that goes white and back 5 times a second: 5 flashes.
  const Figures strobe = Analyse(series([](int i) { return (i / 6) % 2 ? 0.6 : 0.02; }, 120));
  EXPECT_EQ(strobe.flashes(), 5);
  // One white-out over half a second and back over a second and a half.
  const Figures fade = Analyse(series(
      [](int i) { return i < 30 ? 0.02 + 0.6 * i / 30.0 : std::max(0.02, 0.62 - 0.6 * (i - 30) / 90.0); }, 150));
  EXPECT_EQ(fade.transitions, 2);
  EXPECT_LE(fade.flashes(), 1);
  EXPECT_LT(fade.biggestStep, 0.021);
  // Small swings are no transitions.
  EXPECT_EQ(Analyse(series([](int i) { return i % 2 ? 0.05 : 0.1; }, 120)).transitions, 0);
}

class FlashRender : public testing::Test {
 public:
  void SetUp() override {
    program = std::make_unique<PictureProgram>("ja", kW, kH);
    if (!program->ok()) GTEST_SKIP() << "no GL";
  }
  Engine& engine() { return program->engine(); }
  Scene& scene() { return *engine().scene(); }
  GameObject* Find(const std::string& p) { return scene().Find(p); }
  PrefsStore& prefs() { return *engine().Service<PrefsStore>(); }

  // The game scene from the end of the opening, the player at the hall's
  // point looking along +Z, the creature far off and blind unless asked.
  void Start(bool safe) {
    prefs().SetInt(kSafeModeKey, safe ? 1 : 0);
    engine().random().Reseed(7);
    ASSERT_TRUE(engine().LoadScene("MainScene").ok());
    for (int i = 0; i < 60 * 60 && PauseScript::instance->pause; ++i) {
      if (GameObject* skip = Find("Story/Skip"); skip && skip->activeInHierarchy()) skip->GetComponent<Button>()->Press();
      ASSERT_TRUE(engine().Frame(kDt).ok());
    }
    creature = Find("Enemy")->GetComponent<Creature>();
    creature->huntGrace = 1e9f;
    Find("Player")->transform().SetPosition(Point(0));
    Find("Player")->transform().SetRotation(Quat(1, 0, 0, 0));
    Steps(10, nullptr);
  }
  Vec3 Point(int i) { return Find("Level/Waypoints/P" + std::to_string(i))->transform().position(); }
  // Plays `n` frames, each drawn and measured (when `out` is given).
  void Steps(int n, std::vector<FrameLight>* out, const std::function<bool(FlashRender&)>& seen = {}) {
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(engine().Frame(kDt).ok());
      if (out) out->push_back(Measure(program->Draw()));
      if (seen && seen(*this)) shown = true;
    }
  }
  bool shown = false;

  std::unique_ptr<PictureProgram> program;
  Creature* creature = nullptr;
};

struct Effect {
  const char* name;
  float seconds;
  std::function<void(FlashRender&)> start;
  std::function<bool(FlashRender&)> seen;  // true on a frame where the effect shows
};

TEST_F(FlashRender, EveryEffectStaysUnderTheFlashLimitsAndTheSafeModeHasNoFlashAtAll) {
  const Effect effects[] = {
      {"chase", 4.f,
       [](FlashRender& t) {
         // Seen close by: the chase's tint pulses while it runs.
         t.creature->huntGrace = 0;
         t.creature->attackDistance = -1;
         ASSERT_TRUE(t.Find("Enemy")->GetComponent<NavAgent>()->Warp(t.Point(0) + Vec3(0, 0, 4)));
       },
       [](FlashRender& t) { return t.creature->motion == CreatureMotion::Run; }},
      {"catch", 4.f,
       [](FlashRender& t) {
         t.creature->huntGrace = 0;
         ASSERT_TRUE(t.Find("Enemy")->GetComponent<NavAgent>()->Warp(t.Point(0) + Vec3(0, 0, 2.5f)));
       },
       [](FlashRender& t) { return t.Find("GameOverCanvas")->activeSelf(); }},
      {"stone flash", 3.f, [](FlashRender& t) { t.Find("Overlay/Flash")->SetActive(true); },
       [](FlashRender& t) { return t.Find("Overlay/Flash")->activeSelf(); }},
      {"warp", 4.f,
       [](FlashRender& t) {
         // Unseen at once, lost, then the warp in the player's sight.
         t.creature->huntGrace = 0;
         t.creature->perspective = -1;
         t.creature->attackDistance = -1;
         t.creature->undetectTime = t.creature->maxUndetectTime;
         t.creature->maxLostAnimationTime = 0.1f;
         ASSERT_TRUE(t.Find("Enemy")->GetComponent<NavAgent>()->Warp(t.Point(0) + Vec3(0, 0, 9)));
       },
       [](FlashRender& t) { return t.creature->motion == CreatureMotion::Warp; }},
      {"tv static", 3.f,
       [](FlashRender& t) {
         t.Find("Player")->transform().SetPosition({21.6f, 0, 15.5f});
         t.Find("Gadgets/TvScare")->GetComponent<Tovik>()->Interact();
       },
       [](FlashRender& t) { return t.Find("GadgetsCanvas/TvScare")->activeInHierarchy(); }},
      {"true end noise", 3.f,
       [](FlashRender& t) {
         // The memory and its photo over the game, with their own animations.
         GameObject* canvas = t.Find("EndCanvas");
         canvas->SetActive(true);
         for (std::size_t i = 0; i < canvas->childCount(); ++i) canvas->child(i)->SetActive(false);
         for (const char* p : {"EndCanvas/Memory", "EndCanvas/Memory/Photo"}) t.Find(p)->SetActive(true);
       },
       [](FlashRender& t) { return t.Find("EndCanvas/Memory/Photo")->activeInHierarchy(); }},
      {"last battery bar", 3.f,
       [](FlashRender& t) {
         auto* f = t.Find("Gadgets/Flashlight")->GetComponent<FlashlightScript>();
         ASSERT_NE(f, nullptr);
         while (f->battery > 1) f->BatteryDown();
       },
       [](FlashRender& t) { return t.Find("Gadgets/Flashlight")->GetComponent<FlashlightScript>()->battery == 1; }},
  };
  const bool report = std::getenv("KURAYAMI_FLASH_REPORT") != nullptr;
  for (const Effect& e : effects) {
    for (bool safe : {false, true}) {
      SCOPED_TRACE(std::string(e.name) + (safe ? ", safe mode" : ""));
      Start(safe);
      std::vector<FrameLight> frames;
      Steps(15, &frames);  // the picture before
      e.start(*this);
      shown = false;
      Steps(static_cast<int>(e.seconds * 60), &frames, e.seen);
      EXPECT_TRUE(shown) << "the effect never showed";
      const Figures f = Analyse(frames);
      program->Keep(std::string("flash-") + e.name + (safe ? "-safe" : "") + ".png");
      if (report)
        std::printf("%-16s %-4s luminance %.3f-%.3f  largest frame step %.4f  transitions %d (most in 1 s %d)  "
                    "flashes in the worst second %d  red transitions %d  red flashes %d\n",
                    e.name, safe ? "safe" : "off", f.low, f.high, f.biggestStep, f.transitions, f.mostInASecond,
                    f.flashes(), f.redTransitions, f.redFlashes());
      // The broadcast limit holds either way.
      EXPECT_LE(f.flashes(), 3);
      EXPECT_LE(f.redFlashes(), 3);
      if (safe) {
        EXPECT_EQ(f.flashes(), 0);
        EXPECT_EQ(f.redFlashes(), 0);
      }
    }
  }
}

// The captions as drawn, in both languages, while the creature walks past
// on the player's left and its breath is close: the rows are on the
// picture, bright over their backing. (With KURAYAMI_TEST_PICTURES the
// pictures are kept: the README's.)
TEST(CaptionsRender, TheRowsAreReadOnThePictureInBothLanguages) {
  for (const char* lang : {"ja", "en"}) {
    PictureProgram p(lang, 1280, 720);
    if (!p.ok()) GTEST_SKIP() << "no GL";
    Engine& engine = p.engine();
    engine.Service<PrefsStore>()->SetInt(kCaptionsKey, 1);
    engine.random().Reseed(7);
    ASSERT_TRUE(engine.LoadScene("MainScene").ok());
    Scene& sc = *engine.scene();
    for (int i = 0; i < 60 * 60 && PauseScript::instance->pause; ++i) {
      if (GameObject* skip = sc.Find("Story/Skip"); skip && skip->activeInHierarchy()) skip->GetComponent<Button>()->Press();
      ASSERT_TRUE(engine.Frame(kDt).ok());
    }
    auto* creature = sc.Find("Enemy")->GetComponent<Creature>();
    creature->huntGrace = 1e9f;
    creature->interactRange = 0;
    const Vec3 at = sc.Find("Level/Waypoints/P0")->transform().position();
    sc.Find("Player")->transform().SetPosition(at);
    sc.Find("Player")->transform().SetRotation(Quat(1, 0, 0, 0));
    ASSERT_TRUE(sc.Find("Enemy")->GetComponent<NavAgent>()->Warp(at + Vec3(-1.5f, 0, -0.5f)));
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(engine.Frame(kDt).ok());
    p.Draw();
    p.Keep(std::string("captions-") + lang + ".png");
    const PixelRect row = p.OnScreen("CaptionCanvas/Row0");
    ASSERT_GT(row.w, 0) << lang << ": no caption row";
    EXPECT_GT(p.MaxLuma(row), 180) << lang << ": the caption's text is not on the picture";
  }
}

}  // namespace
}  // namespace ky::test
