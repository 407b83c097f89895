// The ending gallery's replay as drawn: after a choice the list blacks out
// and the ending is told on the screen, its lines and its title readable.
#include <gtest/gtest.h>

#include <string>

#include "game/ending/end_text.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/event_system.h"
#include "testutil/picture.h"

namespace ky::test {
namespace {

// The button number does double duty: it names the gallery button to tap and the title panel
// expected at the end, so button 1 must lead to EndCanvas/Title1.
struct ReplayCase {
  const char* lang;
  int button;
};
void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.lang << " button " << c.button; }

class GalleryPicture : public testing::TestWithParam<ReplayCase> {};

TEST_P(GalleryPicture, TheReplayedEndingIsSeen) {
  const ReplayCase c = GetParam();
  PictureProgram p(c.lang);
  ASSERT_TRUE(p.ok()) << SDL_GetError();
  // Stored before the scene loads, so that whichever button the case names is unlocked.
  for (int i = 0; i < 5; ++i) p.app().prefs().SetInt(kEndingTitles[i], 1);
  ASSERT_TRUE(p.engine().LoadScene("Ending"));
  Scene& sc = *p.engine().scene();
  auto shown = [&](const char* path) {
    GameObject* o = sc.Find(path);
    return o && o->activeInHierarchy();
  };
  // Tests the condition before each frame and once more after the last, so one met by the final
  // frame still counts. A condition that stays false makes it a plain wait.
  auto runUntil = [&](auto done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      EXPECT_TRUE(p.engine().Frame(1.0f / 60));
    }
    return done();
  };
  runUntil([] { return false; }, 1.2f);  // the list comes out of black
  p.Draw();
  // Measured on the drawn picture, because an object can be active and still lie under black.
  EXPECT_GT(p.MaxLuma(p.OnScreen("Gallery/Panel/Heading")), 150) << "the list is not seen";

  const std::string button = "Gallery/Panel/Button" + std::to_string(c.button);
  ASSERT_TRUE(EventSystem::Of(sc).TapPath(button));
  // The first line, typed to its end.
  ASSERT_TRUE(runUntil([&] { return shown("EndCanvas/Narration/Next"); }, 20)) << "no line";
  p.Draw();
  p.Keep(std::string("gallery-replay-") + c.lang + ".png");
  EXPECT_GT(p.MaxLuma(p.OnScreen("EndCanvas/Narration/Text")), 150) << "the line is not seen";

  // Told to its title.
  ASSERT_TRUE(runUntil(
      [&] {
        // Only Next is ever tapped, so an ending that stops at a choice would run out the 60
        // seconds.
        if (shown("EndCanvas/Narration/Next")) EventSystem::Of(sc).TapPath("EndCanvas/Narration/Next");
        return shown("EndCanvas/ClearTime/Leave");
      },
      60));
  // The loop above ends as soon as Leave is active; 90 more frames let the title and its control
  // come up before they are measured.
  runUntil([] { return false; }, 1.5f);
  p.Draw();
  const std::string title = "EndCanvas/Title" + std::to_string(c.button) + "/Name";
  EXPECT_GT(p.MaxLuma(p.OnScreen(title)), 150) << "the title is not seen";
  EXPECT_GT(p.MaxLuma(p.OnScreen("EndCanvas/ClearTime/Leave")), 150) << "the way back is not seen";
}

// The suffixes come out as jaEnd1 and enEnd2, counting endings from one.
INSTANTIATE_TEST_SUITE_P(Endings, GalleryPicture,
                         testing::Values(ReplayCase{"ja", 0}, ReplayCase{"en", 1}),
                         [](const auto& i) { return std::string(i.param.lang) + "End" + std::to_string(i.param.button + 1); });

}  // namespace
}  // namespace ky::test
