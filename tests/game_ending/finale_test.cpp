// The ring break of HAPPY END and the true end's growing image.
#include "ending_fixture.h"
#include "platform/anim/animator.h"
#include "platform/input/virtual_input.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/graphic.h"

namespace ky::test {
namespace {

class FinaleTest : public EndingRunTest {
 protected:
  // A HAPPY END run up to its last choice.
  void ToTheLastChoice() {
    prefs().SetInt("Clear", 4);
    prefs().SetInt("difficulty", 2);
    prefs().SetInt(kEndingTitles[3], 2);
    StandAtExit(true);
    ASSERT_TRUE(UseHand());
    std::deque<std::string> answers{"Choice0/Back", "Choice1/Open"};
    ASSERT_TRUE(RunUntil(
        [&] {
          if (ShownIn("Choice2")) return true;
          if (ShownIn("Narration/Next")) Tap(Path("Narration/Next"));
          if (ShownIn("Speaker/Next")) Tap(Path("Speaker/Next"));
          for (int k = 0; k < 2; ++k)
            if (ShownIn("Choice" + std::to_string(k)) && !answers.empty()) {
              Tap(Path(answers.front()));
              answers.pop_front();
            }
          return false;
        },
        400));
    ASSERT_TRUE(ShownIn("BreakPanel"));
    ASSERT_TRUE(ShownIn("Choice2/BreakButton"));
  }
  UkiwaBreakButton& button() { return Get<UkiwaBreakButton>(Path("Choice2/BreakButton")); }
  Vec3 PiecePos(int i) { return Find("Ending/Stage/Ring/Pieces/P" + std::to_string(i))->transform().position(); }
};

TEST_F(FinaleTest, HoldingBreaksTheRingOnceWithABuzzAtEachEdge) {
  ToTheLastChoice();
  audio().ClearLog();
  const int before = vibration().requests();
  HoldBreak();
  ASSERT_TRUE(endText().ukiwaBroken());
  EXPECT_GT(edges, 10);
  EXPECT_EQ(vibration().requests() - before, edges) << "one buzz per edge";
  EXPECT_EQ(vibration().lastMilliseconds(), 3);
  EXPECT_LE(maxSwing, button().wid);
  EXPECT_FALSE(ShownIn("Choice2/BreakButton"));
  Frames(30);
  // The black of the turning point lifts off the stage, so the pieces are seen.
  EXPECT_LE(Get<Image>(Path("BlackOut")).color.a, 0);
  EXPECT_TRUE(Shown("Ending/Stage/Camera"));
  EXPECT_TRUE(Shown("Ending/Stage/Ring/Pieces"));
  // Drag events of the scene may go on calling the timer: the break
  // animation is not restarted and still reaches its end.
  const Vec3 start = PiecePos(0);
  for (int i = 0; i < 90; ++i) {
    endText().UkiwaDrag();
    Frames(1);
  }
  EXPECT_FALSE(Get<Animator>("Ending/Stage/Ring").enabled()) << "the pieces were handed to the physics";
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(Get<Rigidbody>("Ending/Stage/Ring/Pieces/P" + std::to_string(i)).useGravity);
  EXPECT_LT(PiecePos(0).y, start.y - 1) << "the pieces fall";
  EXPECT_EQ(Played("ring_break"), 1u);
  // The white-out closes the choice: the closing line, then HAPPY END.
  ASSERT_TRUE(PlayEnding({}));
  Seconds(0.5f);
  EXPECT_TRUE(ShownIn("Title4"));
  EXPECT_EQ(prefs().GetInt(kEndingTitles[4], 0), 1);
}

TEST_F(FinaleTest, LettingGoStartsOverFromTheCentre) {
  ToTheLastChoice();
  const Vec2 at = events().ScreenPointOf(Get<RectTransform>(Path("Choice2/BreakButton")));
  for (int round = 0; round < 2; ++round) {
    events().PointerDown(1, at);
    Seconds(endText().maxUkiwaDragTime - 0.3f);
    EXPECT_GT(endText().ukiwaDragTime, 0);
    events().PointerUp(1, at);
    Frames(1);
    EXPECT_EQ(endText().ukiwaDragTime, 0);
    EXPECT_EQ(Get<RectTransform>(Path("BreakPanel/Ring")).anchoredPosition, Vec2(0, 0));
  }
  EXPECT_FALSE(endText().ukiwaBroken()) << "two holds short of the time never add up";
}

TEST_F(FinaleTest, WithoutVibrationTheRingShakesSilently) {
  ToTheLastChoice();
  vibration().SetCanVibrate(false);
  const int before = vibration().requests();
  HoldBreak();
  EXPECT_TRUE(endText().ukiwaBroken());
  EXPECT_GT(edges, 0);
  EXPECT_EQ(vibration().requests(), before);
}

TEST_F(FinaleTest, ALongFrameTurnsTheRingOnceAtTheEdge) {
  // The break button alone, without the ending around it.
  Find(kCanvas)->SetActive(true);
  Find(Path("Choice2"))->SetActive(true);
  Find(Path("BreakPanel"))->SetActive(true);
  UkiwaBreakButton& b = button();
  b.speed = 200;
  b.wid = 100;
  auto& ring = Get<RectTransform>(Path("BreakPanel/Ring"));
  const int before = vibration().requests();
  b.OnButtonDown();
  Frames(1, 0.6f);  // a hitch: 120 units in one frame, past the edge
  EXPECT_EQ(ring.anchoredPosition.x, 100);
  EXPECT_TRUE(b.lr);
  float last = ring.anchoredPosition.x;
  for (int i = 0; i < 20; ++i) {
    Frames(1, 1.0f / 60);
    EXPECT_LT(ring.anchoredPosition.x, last) << "frame " << i;
    last = ring.anchoredPosition.x;
  }
  EXPECT_EQ(vibration().requests() - before, 1);
}

TEST_F(FinaleTest, OnlyTheAdvancingImageCarriesTheTrueEndOn) {
  auto& memory = Get<TrueEndAnimation>(Path("Memory"));
  Find(kCanvas)->SetActive(true);
  memory.final = false;
  const int count = endText().count;
  memory.WhiteOut();
  EXPECT_EQ(endText().count, count);
  memory.Ani();
  EXPECT_TRUE(Find(Path("Memory/Photo"))->activeSelf());
  // The noise of the image is a float of its material.
  auto& photo = Get<Image>(Path("Memory/Photo"));
  endText().Noise();
  EXPECT_EQ(photo.material.GetFloat("_Noise"), 1);
  endText().NoiseStop();
  EXPECT_EQ(photo.material.GetFloat("_Noise"), 0);
}

// The hold works from the keyboard: the highlight moved onto the break
// control, the hand's key held down shakes the ring until it breaks, and
// letting go early starts over, as a finger would.
TEST_F(FinaleTest, TheHandsKeyHeldOnTheHighlightBreaksTheRing) {
  ToTheLastChoice();
  VirtualInput& keys = *engine.Service<VirtualInput>();
  auto frame = [&](bool hand, Vec2 stick = {0, 0}) {
    keys.BeginFrame();
    keys.SetKeyStick(stick);
    keys.SetButton(VirtualInput::kHand, hand);
    Frames(1);
  };
  frame(false, {1, 0});  // right, from the refusal to the break control
  frame(false);
  for (int i = 0; i < 30; ++i) frame(true);
  EXPECT_GT(endText().ukiwaDragTime, 0) << "the key does not hold the control";
  frame(false);
  EXPECT_EQ(endText().ukiwaDragTime, 0) << "letting go does not start over";
  EXPECT_TRUE(ShownIn("Choice2")) << "the refusal was pressed";
  for (int i = 0; i < 60 * 10 && !endText().ukiwaBroken(); ++i) frame(true);
  EXPECT_TRUE(endText().ukiwaBroken());
  frame(false);
}

// The memory image of the true end breaks up in static: the scene's own
// animation switches its noise on and off while it is on screen.
TEST_F(FinaleTest, TheTrueEndsMemoryFlickersWithStatic) {
  prefs().SetInt("Clear", 2);
  prefs().SetInt("difficulty", 1);
  StandAtExit(true);
  ASSERT_TRUE(UseHand());
  auto& photo = Get<Image>(Path("Memory/Photo"));
  int on = 0, off = 0;
  std::deque<std::string> answers{"Choice0/Back", "Choice1/Open"};
  ASSERT_TRUE(RunUntil(
      [&] {
        if (Shown(Path("Memory/Photo"))) {
          const bool noisy = photo.material.GetFloat("_Noise") > 0;
          on += noisy && off == 0;  // static as it comes
          off += !noisy && on > 0;  // then clean
        }
        if (ShownIn("Speaker/Frame")) return true;  // the TRUE END lines begin
        if (ShownIn("Narration/Next")) Tap(Path("Narration/Next"));
        for (int k = 0; k < 2; ++k)
          if (ShownIn("Choice" + std::to_string(k)) && !answers.empty()) {
            Tap(Path(answers.front()));
            answers.pop_front();
          }
        return false;
      },
      200));
  EXPECT_GT(on, 0) << "no static on the memory";
  EXPECT_GT(off, 0) << "the static never stops";
}

}  // namespace
}  // namespace ky::test
