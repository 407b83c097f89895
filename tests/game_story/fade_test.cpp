/*
 * Checks over simulated time how panels, texts and pictures change their alpha, and when the end
 * events fire. Each test starts from the fade scene after one frame and advances it in frames of
 * 1/64 s, so an expected alpha follows from the number of frames run. The panel and the caption
 * fade when called, while the other fades start when a component is enabled or an object is shown.
 * Some checks let an end value pass its target by up to one frame's step.
 */
#include <vector>

#include "game/story/fade.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_text.h"
#include "story_fixture.h"

namespace ky::test {
namespace {

class FadeTest : public StoryTest {
 protected:
  // The case loop calls this again, so the counters go back to zero and the pointers are fetched
  // from the new game; the old ones die with the game before.
  void SetUp() override {
    inEnds = outEnds = 0;
    Play("fades");
    Frames(1);
    fade = &Get<Fade>("Canvas/Panel");
    image = &Get<Image>("Canvas/Panel");
    fade->FadeInEnd.AddListener([this] { ++inEnds; });
    fade->FadeOutEnd.AddListener([this] { ++outEnds; });
  }
  Fade* fade = nullptr;
  Image* image = nullptr;
  int inEnds = 0, outEnds = 0;
};

// The panel is grey (0.5) and opaque, maxAlpha 0.8, 2 s in, 1 s out.
TEST_F(FadeTest, PanelAlphaAndEventsOverTime) {
  enum What { In, Out, Wait };
  struct Step {
    What what;
    float seconds = 0;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    // Red drops from 0.5 to 0.5 * 0.8 = 0.4 once a fade-in has run frames, and a second fade-in
    // scales it again to 0.32. The FadeIn call alone leaves it at 0.5.
    float alpha, tolerance, red;
    int inEnds, outEnds;
  } cases[] = {
      {"fade-in rises 0.4 per second", {{In}, {Wait, 1}}, 0.4f, 1e-5f, 0.4f, 0, 0},
      {"one frame before fadeInTime: no event yet", {{In}, {Wait, 2 - kExactFrame}}, 0.8f * 127 / 128, 1e-5f, 0.4f, 0, 0},
      {"at fadeInTime: maxAlpha and the event", {{In}, {Wait, 2}}, 0.8f, 1e-5f, 0.4f, 1, 0},
      {"long after: the event came once, alpha held", {{In}, {Wait, 4}}, 0.8f, 1e-5f, 0.4f, 1, 0},
      {"fade-out from idle, unscaled colour", {{Out}, {Wait, 0.5f}}, 0.4f, 1e-4f, 0.5f, 0, 0},
      {"fade-out ends at 0 or just below, event once", {{Out}, {Wait, 1.5f}}, -0.00625f, 0.00626f, 0.5f, 0, 1},
      {"fade-out after a fade-in starts at maxAlpha, no jump", {{In}, {Wait, 2}, {Out}}, 0.8f, 1e-5f, 0.4f, 1, 0},
      {"fade-in during a fade-out restarts from transparent", {{Out}, {Wait, 0.5f}, {In}}, 0, 0, 0.5f, 0, 0},
      {"fade-in again after a fade-in: from transparent, a second event", {{In}, {Wait, 2}, {In}, {Wait, 2}}, 0.8f, 1e-5f, 0.4f * 0.8f, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    for (const Step& s : c.steps) {
      if (s.what == In) fade->FadeIn();
      if (s.what == Out) fade->FadeOut();
      if (s.what == Wait) Seconds(s.seconds);
    }
    // A fade-out drops 0.8 / 64 = 0.0125 a frame, so its end may lie from -0.0125 to 0: that case
    // centres on -0.00625 with half the step as tolerance.
    EXPECT_NEAR(image->color.a, c.alpha, c.tolerance);
    EXPECT_NEAR(image->color.r, c.red, 1e-5f);
    EXPECT_EQ(inEnds, c.inEnds);
    EXPECT_EQ(outEnds, c.outEnds);
    EXPECT_TRUE(fade->gameObject().activeSelf()) << "a fade never hides its panel";
  }
}

// A listener of the fade-in's end may start a fade-out at once: it runs in
// the same frame, after the fade-in part.
TEST_F(FadeTest, EndListenerMayStartTheNextFade) {
  fade->FadeInEnd.AddListener([this] { fade->FadeOut(); });
  fade->FadeIn();
  Seconds(2);
  EXPECT_EQ(inEnds, 1);
  EXPECT_FALSE(fade->fadeIn);
  EXPECT_TRUE(fade->fadeOut);
  // The fade-in reaches 0.8 on frame 128, and the fade-out takes its first 0.0125 in that same
  // frame, leaving 0.7875.
  EXPECT_NEAR(image->color.a, 0.8f - 0.8f * kExactFrame, 1e-5f);
}

TEST_F(FadeTest, TextFadesBetweenZeroAndOne) {
  auto& ft = Get<FadeText>("Canvas/Caption");
  auto& text = Get<Text>("Canvas/Caption");
  int in = 0, out = 0;
  ft.FadeInEnd.AddListener([&] { ++in; });
  ft.FadeOutEnd.AddListener([&] { ++out; });
  ft.FadeIn();
  EXPECT_TRUE(ft.gameObject().activeSelf());
  // Half way after 0.25 s means 0.5 s in; the fade-out below is half way after 0.125 s, so it
  // takes 0.25 s.
  Seconds(0.25f);
  EXPECT_NEAR(text.color.a, 0.5f, 1e-5f);
  Seconds(0.5f);
  EXPECT_NEAR(text.color.a, 1.0f, 1e-5f);
  EXPECT_EQ(in, 1);
  ft.FadeOut();
  Seconds(0.125f);
  EXPECT_NEAR(text.color.a, 0.5f, 1e-5f);
  Seconds(0.5f);
  EXPECT_LE(text.color.a, 0.0f);
  EXPECT_EQ(out, 1);
}

TEST_F(FadeTest, SelfRunningFadeInRestartsOnEveryEnable) {
  auto& raw = Get<RawImage>("Canvas/Picture");
  // One frame has run since the load: 1/64 s over 0.5 s.
  EXPECT_NEAR(raw.color.a, kExactFrame / 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(raw.color.b, 1.0f);
  Seconds(1);
  EXPECT_GE(raw.color.a, 1.0f);
  EXPECT_LT(raw.color.a, 1.0f + kExactFrame / 0.5f) << "stops once opaque";
  Get<FadeIn>("Canvas/Picture").SetEnabled(false);
  Get<FadeIn>("Canvas/Picture").SetEnabled(true);
  // Read before another frame runs: enabling itself resets the alpha.
  EXPECT_EQ(raw.color.a, 0.0f);
  Seconds(0.25f);
  EXPECT_NEAR(raw.color.a, 0.5f, 1e-5f);
}

TEST_F(FadeTest, SelfRunningFadeOutHidesItsObjectAndStartsOpaqueOnlyOnce) {
  GameObject& flash = Obj("Canvas/Flash");
  auto& img = Get<Image>("Canvas/Flash");
  img.color.a = 0.3f;  // the first run starts from opaque whatever the image holds
  flash.SetActive(true);
  Frames(1);
  EXPECT_NEAR(img.color.a, 1 - kExactFrame / 0.5f, 1e-5f);
  // With the frame above this makes 32 frames of 1/32 each, so the alpha reaches 0 and the object
  // hides itself.
  Seconds(0.5f - kExactFrame);
  EXPECT_FALSE(flash.activeSelf());
  EXPECT_LE(img.color.a, 0.0f);
  // Shown again as it is (transparent): hidden again on its first frame.
  flash.SetActive(true);
  Frames(1);
  EXPECT_FALSE(flash.activeSelf());
  // Set back to opaque by its owner: fades out again over 0.5 s.
  img.color.a = 1;
  flash.SetActive(true);
  Seconds(0.25f);
  EXPECT_TRUE(flash.activeSelf());
  EXPECT_NEAR(img.color.a, 0.5f, 1e-5f);
  Seconds(0.25f);
  EXPECT_FALSE(flash.activeSelf());
}

}  // namespace
}  // namespace ky::test
