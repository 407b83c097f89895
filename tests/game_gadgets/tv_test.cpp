/*
 * Plays out a scene in which using the character makes a random draw, and that draw picks either a
 * short vanishing act or a scare with a picture, a sound and an achievement. The tests of a use
 * reseed the engine's shared generator so that the coming draw is known, then step time and look
 * at objects, fades, the audio log and the saved preferences. Others just let time run, to check
 * the looping voice and the scrolling screen. The last one needs no scene and checks the scroll
 * formula alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/gadgets/tovik.h"
#include "game/interaction/interact_manager.h"
#include "game/story/fade.h"
#include "gadgets_fixture.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/graphic.h"

namespace ky::test {
namespace {

class TvTest : public GadgetsTest {
 protected:
  void SetUp() override {
    Load("tv");
    // A frame of zero length gets the scene running without using up time, so the waits in the
    // tests count from zero.
    Frames(1, 0);
  }
  Tovik& tovi() { return Get<Tovik>("Tovi"); }
  bool Shown(const char* path) { return Obj(path).activeSelf(); }
  // The seed whose first draw from 1 to 9 is (or, with want false, is not) 5.
  static std::uint64_t SeedDrawing(bool five) {
    // The search has no upper limit and ends at the first seed that fits. Range leaves out its
    // upper bound, so a five is one of nine possible values.
    for (std::uint64_t seed = 1;; ++seed) {
      Random r(seed);
      if ((r.Range(1, 10) == 5) == five) return seed;
    }
  }
  void UseWithSeed(bool scare) {
    // The reseed must come right before the use: the prediction holds for the first draw only, and
    // another draw in between would shift the outcome.
    engine.random().Reseed(SeedDrawing(scare));
    tovi().Interact();
  }
  int Plays(const char* clip) { return CountAudio(AudioLogEntry::Kind::Start, clip); }
};

TEST_F(TvTest, TheDrawDecidesEachUseAndOnlyAFiveScares) {
  int scares = 0;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    Random predicted(seed);
    const bool five = predicted.Range(1, 10) == 5;
    engine.random().Reseed(seed);
    tovi().Interact();
    EXPECT_EQ(Shown("Canvas/Picture"), five) << "seed " << seed;
    EXPECT_EQ(Shown("Tovi"), five) << "seed " << seed << ": the one used vanishes only on a plain draw";
    scares += five;
    Run(3);  // back, and the picture faded away
  }
  // Both outcomes must turn up among the 40 seeds, or the loop would have checked one branch
  // alone.
  EXPECT_GT(scares, 0);
  EXPECT_LT(scares, 40);
}

TEST_F(TvTest, TheCharacterVanishesWithASoundAndComesBackAfterASecondAndAHalf) {
  UseWithSeed(false);
  EXPECT_FALSE(Shown("Tovi"));
  EXPECT_FALSE(Shown("Voice"));
  EXPECT_EQ(Plays("warp"), 1);
  // 1.375 s stops just short of the return at 1.5 s; the next 0.25 s makes 1.625 s, just past it.
  Run(1.375f);
  EXPECT_FALSE(Shown("Tovi"));
  Run(0.25f);
  EXPECT_TRUE(Shown("Tovi"));
  EXPECT_TRUE(Shown("Voice"));
  EXPECT_FALSE(Shown("Canvas/Picture"));
  EXPECT_EQ(prefs().GetInt("追跡者の影", 0), 0);
}

TEST_F(TvTest, TheScareShowsThePictureSwitchesTheTvOnAndGrantsTheAchievementOnce) {
  UseWithSeed(true);
  EXPECT_TRUE(Shown("Canvas/Picture"));
  EXPECT_TRUE(Shown("Canvas/Picture/Face"));
  EXPECT_EQ(Get<Image>("Canvas/Picture").color, (Color{0, 0, 0, 1}));
  EXPECT_EQ(Get<Image>("Canvas/Picture/Face").color, (Color{1, 1, 1, 1}));
  EXPECT_TRUE(Shown("ScreenOn"));
  EXPECT_FALSE(Shown("ScareVoice"));
  EXPECT_TRUE(Shown("Tovi")) << "the character used stays";
  EXPECT_EQ(Plays("tv_scare"), 1);
  EXPECT_EQ(prefs().GetInt("追跡者の影", 0), 1);
  EXPECT_TRUE(Get<Tovik>("Scare").IsCallPending("Achieve"));
  // After 1.5 s the picture fades: the face in half a second, the panel in one.
  Run(1.5f);
  EXPECT_TRUE(Obj("Canvas/Picture/Face").GetComponent<FadeOut>()->enabled());
  EXPECT_TRUE(Shown("ScareVoice"));
  // Now 2.75 s after the use: the face's fade ended near 2 s and the panel's near 2.5 s.
  Run(1.25f);
  EXPECT_FALSE(Shown("Canvas/Picture"));
  EXPECT_FALSE(Shown("Canvas/Picture/Face"));

  prefs().SetInt("追跡者の影", 3);  // seen in the list since
  // A stored value other than zero counts as granted, so this scare still sounds but must neither
  // overwrite the 3 nor schedule Achieve.
  UseWithSeed(true);
  EXPECT_EQ(prefs().GetInt("追跡者の影", 0), 3);
  EXPECT_FALSE(Get<Tovik>("Scare").IsCallPending("Achieve"));
  EXPECT_EQ(Plays("tv_scare"), 2);
}

TEST_F(TvTest, ASecondScareShowsTheWholePictureAgain) {
  UseWithSeed(true);
  Run(3);  // both parts faded and hidden by their fades
  ASSERT_FALSE(Shown("Canvas/Picture/Face"));
  UseWithSeed(true);
  EXPECT_TRUE(Shown("Canvas/Picture"));
  EXPECT_TRUE(Shown("Canvas/Picture/Face"));
  EXPECT_EQ(Get<Image>("Canvas/Picture/Face").color.a, 1);
  Run(0.5f);
  EXPECT_EQ(Get<Image>("Canvas/Picture/Face").color.a, 1) << "the fade waits for its 1.5 s";
}

TEST_F(TvTest, TheVoiceLoopsOnItsIntervalAndPausesWhileHidden) {
  Run(2.125f);
  EXPECT_EQ(Plays("tv_voice"), 1);
  Run(1);
  // Hiding must freeze the gathered time: a reset would leave the final 1.125 s short of the 2 s
  // interval, and a timer running on would add plays during the 5 hidden seconds.
  Obj("Voice").SetActive(false);
  Run(5);
  EXPECT_EQ(Plays("tv_voice"), 1);
  Obj("Voice").SetActive(true);
  Run(1.125f);  // the second it had gathered, then one more and a step
  EXPECT_EQ(Plays("tv_voice"), 2);
}

TEST_F(TvTest, TheHandButtonOnTheCharacterUsesIt) {
  engine.random().Reseed(SeedDrawing(false));
  Frames(1);
  Get<InteractManager>("View").HandButton();
  EXPECT_FALSE(Shown("Tovi"));
  EXPECT_EQ(Plays("warp"), 1);
}

TEST_F(TvTest, TheScreenScrollsWithTheProgramsClock) {
  Run(12.5f);
  Material* m = Obj("Screen").GetComponent<MeshRenderer>()->material();
  EXPECT_NEAR(m->GetTextureOffset(Material::kMainTex).y, 0.25f, 1e-5);  // a quarter of its 50 s
}

TEST(MaterialAnimationOffset, ScrollsOneRepeatEveryFiftySeconds) {
  struct Row {
    double t;
    float v;
  };
  // The offset is the remainder of t over 50, divided by 50: 75 leaves 25 and gives 0.5, and
  // 1000.5 leaves 0.5 and gives 0.01.
  for (Row r : {Row{0, 0}, Row{12.5, 0.25f}, Row{25, 0.5f}, Row{50, 0}, Row{75, 0.5f}, Row{1000.5, 0.01f}})
    EXPECT_NEAR(MaterialAnimation::OffsetAt(r.t), r.v, 1e-5) << "t = " << r.t;
}

}  // namespace
}  // namespace ky::test
