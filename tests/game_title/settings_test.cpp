/*
 * Exercises sound levels, brightness, language and headphone sound from the settings controls to
 * the saved values and the running engine, and then the in-game menu's pausing. Tests move a
 * control and check its effect and the stored value, or write a saved value first and load a scene
 * to see it read back. The restart test runs two programs in turn on one data directory, so only
 * saved data can link them. The menu tests share the one PauseScript instance with the scene's
 * opening and check who may end a pause.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

#include "game/core/options.h"
#include "game/core/pause_script.h"
#include "game/creature/creature.h"
#include "game/progress/achievements.h"
#include "game/title/achiene_panel.h"
#include "game/title/audio_volume_script.h"
#include "game/title/game_menu.h"
#include "game/title/settings.h"
#include "game/title/settings_panel.h"
#include "game/title/title_option.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/game_object.h"
#include "platform/core/interruption.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_text.h"
#include "testutil/temp_dir.h"
#include "title_scene_fixture.h"

namespace ky::test {
namespace {

// --- the game scene's levels ------------------------------------------------

class GameVolumes : public TitleTest {
 protected:
  // The levels are saved before the scene loads, so its sliders and sources start from them.
  void SetUp() override {
    prefs().SetFloat("music", m);
    prefs().SetFloat("se", s);
    Load("volumes");
  }
  float Vol(const std::string& path) { return Get<AudioSource>(path).volume; }
  AudioVolumeScript& script() { return Get<AudioVolumeScript>("Volume"); }
  // Every source against the play levels (menu = false) or the menu's.
  void ExpectLevels(bool menu, float otherZero) {
    // The menu plays music and the other sources at a fifth: with music at 0.7, a base is
    // multiplied by 0.14 instead of 0.7. Effects take no such factor, and the first of the other
    // sources is passed in because the menu silences it.
    const float f = menu ? 0.2f : 1.0f;
    for (int i = 0; i < 4; ++i)
      EXPECT_FLOAT_EQ(Vol("BGM/B" + std::to_string(i)), AudioVolumeScript::kBGMVolume[i] * m * f) << "music " << i;
    for (int i = 0; i < 3; ++i)
      EXPECT_FLOAT_EQ(Vol("SE/S" + std::to_string(i)), AudioVolumeScript::kSEVolume[i] * s) << "effect " << i;
    EXPECT_FLOAT_EQ(Vol("Other/O0"), otherZero);
    for (int i = 1; i < 8; ++i)
      EXPECT_FLOAT_EQ(Vol("Other/O" + std::to_string(i)), AudioVolumeScript::kOtherVolume[i] * s * f) << "other " << i;
  }
  // The levels the checks expect. A test that moves a slider has to set the matching field too, or
  // ExpectLevels compares with the old level.
  float m = 0.7f, s = 0.3f;
};

TEST_F(GameVolumes, EachSourcePlaysAtItsBaseTimesItsLevel) {
  ExpectLevels(false, 0.5f * s);
  EXPECT_FLOAT_EQ(Get<Slider>("UI/Music").value(), m);
  EXPECT_FLOAT_EQ(Get<Slider>("UI/SE").value(), s);
}

TEST_F(GameVolumes, TheMenuDimsMusicAndOtherSourcesAndSilencesTheFirstUntilItCloses) {
  script().Menu();
  ExpectLevels(true, 0);
  // Sliders moved in the open menu keep the menu's levels.
  Get<Slider>("UI/SE").SetValue(0.9f);
  s = 0.9f;
  ExpectLevels(true, 0);
  Get<Slider>("UI/Music").SetValue(0.4f);
  m = 0.4f;
  ExpectLevels(true, 0);
  EXPECT_FLOAT_EQ(prefs().GetFloat("music", 0), 0.4f);
  EXPECT_FLOAT_EQ(prefs().GetFloat("se", 0), 0.9f);
  script().MenuReset();
  ExpectLevels(false, 0.5f * s);
}

TEST_F(GameVolumes, AtTheClearTheMusicFadesOverOneSecondAndOnlyTheClearSoundIsLeft) {
  script().Ending();
  EXPECT_TRUE(Obj("BGM/B0").activeSelf()) << "the fade is heard";
  EXPECT_FALSE(Obj("BGM/B1").activeSelf());
  EXPECT_TRUE(Obj("BGM/B2").activeSelf());
  EXPECT_TRUE(Obj("SE/S0").activeSelf());
  // Number 6 is the clear sound, the one source of this group left active.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Obj("Other/O" + std::to_string(i)).activeSelf(), i == 6) << i;
  Frames(30);
  // 30 of the 60 frames in a second leave half the level: 0.2 * 0.7 * 0.5 = 0.07.
  EXPECT_NEAR(Vol("BGM/B0"), 0.2f * m * 0.5f, 1e-3f);
  // 61 frames in all, one past the full second, so the fade has ended and switched its source off.
  Frames(31);
  EXPECT_FALSE(Obj("BGM/B0").activeSelf());
}

TEST_F(GameVolumes, SaveStoresTheEndingSelector) {
  script().Save(3);
  EXPECT_EQ(prefs().GetInt("end", 0), 3);
}

TEST_F(TitleTest, TheChaseMusicFollowsTheSavedMusicLevelFromTheStart) {
  prefs().SetFloat("music", 0.8f);
  ASSERT_TRUE(engine.LoadScene("MainScene").ok());
  // No frame has run since the load, so the level has to be taken while the scene loads.
  EXPECT_FLOAT_EQ(Get<Creature>("Enemy").volume, 0.8f);
}

// --- the title's settings page ------------------------------------------------

class TitleSettings : public TitleSceneTest {
 protected:
  Slider& SliderAt(const char* row) { return Get<Slider>(std::string("UI/Settings/") + row + "/Slider"); }
  // A row the page makes from the option table.
  Slider& OptionSlider(const char* key) { return Get<Slider>(std::string("UI/Settings/Options/") + key + "/Slider"); }
  float Vol(const char* path) { return Get<AudioSource>(path).volume; }
};

TEST_F(TitleSettings, FreshLevelsPlayTheTitleAtAFifthAndASliderMoveIsStoredAndHeard) {
  OpenTitle();
  EXPECT_FLOAT_EQ(Vol("Music/Title"), 0.2f);
  EXPECT_FLOAT_EQ(Vol("Sound"), 0.2f);
  Press("UI/Main/Settings");
  SliderAt("Music").SetValue(0.25f);
  SliderAt("SE").SetValue(1.0f);
  // The title plays at 0.4 of each level: 0.4 * 0.25 = 0.1 for music and 0.4 * 1.0 = 0.4 for
  // effects. The 0.2 before the move comes from a fresh level of 0.5.
  EXPECT_FLOAT_EQ(Vol("Music/Title"), 0.1f);
  EXPECT_FLOAT_EQ(Vol("Sound"), 0.4f);
  EXPECT_FLOAT_EQ(prefs().GetFloat("music", 0), 0.25f);
  EXPECT_FLOAT_EQ(prefs().GetFloat("se", 0), 1.0f);
  Frames(1);  // the page makes its rows in its first frame
  OptionSlider("sensitive").SetValue(0.75f);
  EXPECT_FLOAT_EQ(prefs().GetFloat("sensitive", 0), 0.75f);
  OpenTitle();
  // Opening the title anew builds the sliders again, so the values here come from the saved data.
  EXPECT_FLOAT_EQ(SliderAt("Music").value(), 0.25f);
  Press("UI/Main/Settings");
  Frames(1);
  EXPECT_FLOAT_EQ(OptionSlider("sensitive").value(), 0.75f);
  EXPECT_FLOAT_EQ(Vol("Music/Title"), 0.1f);
}

TEST_F(TitleSettings, HeadphoneSoundIsAChoiceBesideTheLevelsStoredAndHeardAtOnce) {
  OpenTitle();
  const AudioDevice& dev = *engine.Service<AudioDevice>();
  EXPECT_FALSE(dev.hrtf());
  Press("UI/Main/Settings");
  Frames(1);
  // On the first tab, after the levels, brightness and language: scrolled to.
  auto& panel = Get<SettingsPanel>("UI/Settings");
  // The loop below scrolls one step at a time until the row is active, and moreBelow ends it at
  // the bottom of the page.
  EXPECT_EQ(panel.tab(), 0);
  while (!engine.scene()->Find("UI/Settings/Options/hrtf")->activeInHierarchy() && panel.moreBelow()) panel.Scroll(1);
  Press("UI/Settings/Options/hrtf/Choices/Choice1");
  EXPECT_TRUE(dev.hrtf());
  EXPECT_EQ(prefs().GetInt("hrtf", 0), 1);
  // The log shows that the switch reached the audio backend, beyond the device's own flag.
  EXPECT_EQ(dev.nullBackend()->LogText().find("hrtf on") != std::string::npos, true);
  Press("UI/Settings/Options/hrtf/Choices/Choice0");
  EXPECT_FALSE(dev.hrtf());
  // With 1 as the default, an absent value cannot pass for the stored 0.
  EXPECT_EQ(prefs().GetInt("hrtf", 1), 0);
}

TEST_F(TitleSettings, WhereTheDeviceHasNoHeadphoneSoundThePageOffersNone) {
  // The browser's OpenAL, as the null backend without effects stands for it.
  AudioDevice plain(log, engine.clock(), std::make_unique<NullAudioBackend>(AudioDevice::kSlots, false));
  // Has to come before the title opens, so that the page finds this device when it makes its rows.
  plain.AttachTo(engine);
  OpenTitle();
  Press("UI/Main/Settings");
  Frames(1);
  EXPECT_EQ(engine.scene()->Find("UI/Settings/Options/hrtf"), nullptr);
  // This row proves that the page has made its options, so the absence of the other one is the
  // page's decision.
  EXPECT_NE(engine.scene()->Find("UI/Settings/Options/sensitive"), nullptr);
  // The title's music holds on to the device it started on: the scene goes first.
  engine.SetScene(engine.NewScene("After"));
}

TEST_F(TitleSettings, BrightnessLiftsThePictureAndItsTestMarks) {
  OpenTitle();
  EXPECT_FLOAT_EQ(engine.gamma, kDefaultBrightness);
  const float darkest = Get<Image>("UI/Settings/TestPicture/Mark0").color.r;
  Press("UI/Main/Settings");
  SliderAt("Brightness").SetValue(1.8f);
  EXPECT_FLOAT_EQ(engine.gamma, 1.8f);
  EXPECT_FLOAT_EQ(prefs().GetFloat("brightness", 0), 1.8f);
  // The earlier reading was drawn at the default brightness. Raising it to that power takes the
  // default curve off again, and the curve for 1.8 is then put on the plain level.
  const float lifted = Get<Image>("UI/Settings/TestPicture/Mark0").color.r;
  EXPECT_GT(lifted, darkest);
  // The marks carry the curve of the level they were drawn at.
  EXPECT_NEAR(lifted, BrightnessCurve(std::pow(darkest, kDefaultBrightness), 1.8f), 1e-5f);
}

struct StoredBrightness {
  float stored, read;
};
void PrintTo(const StoredBrightness& c, std::ostream* os) { *os << "stored " << c.stored; }
class BadBrightness : public TitleSettings, public ::testing::WithParamInterface<StoredBrightness> {};

TEST_P(BadBrightness, AStoredValueOutsideTheSliderIsTakenWithinIt) {
  prefs().SetFloat("brightness", GetParam().stored);
  OpenTitle();
  EXPECT_FLOAT_EQ(engine.gamma, GetParam().read);
}

// 0 and -4 rise to the minimum and 40 falls to the maximum. NaN needs a case of its own, as it
// compares false with both bounds and a plain clamp would let it through; it reads as the default.
INSTANTIATE_TEST_SUITE_P(Values, BadBrightness,
                         ::testing::Values(StoredBrightness{1.3f, 1.3f}, StoredBrightness{0, kMinBrightness},
                                           StoredBrightness{-4, kMinBrightness}, StoredBrightness{40, kMaxBrightness},
                                           StoredBrightness{std::numeric_limits<float>::quiet_NaN(), kDefaultBrightness}));

TEST_F(TitleSettings, TheLanguageChangesEveryShownTextAtOnce) {
  OpenTitle();
  auto& tables = *engine.Service<StringTables>();
  tables.Select(Language::Japanese);
  // Opened again so that the texts start in Japanese before the button switches them.
  OpenTitle();
  EXPECT_EQ(Get<Text>("UI/Main/Start/Label").text, "スタート");
  Press("UI/Main/Settings");
  Press("UI/Settings/Language/Buttons/English");
  EXPECT_EQ(Get<Text>("UI/Settings/Heading").text, "Settings") << "the page itself";
  EXPECT_EQ(Get<Text>("UI/Main/Start/Label").text, "Start") << "a hidden page";
  EXPECT_EQ(Obj("UI/Achievements/List").child(0)->GetComponent<Achieve>()->_nameText->text, "The First Step");
  EXPECT_TRUE(Shown("UI/Settings/Language/Buttons/English/Mark"));
  EXPECT_FALSE(Shown("UI/Settings/Language/Buttons/Japanese/Mark"));
  EXPECT_EQ(prefs().GetInt("language", -1), 1);
}

// Settings outlive the program: a second run on the same saved data starts
// with them.
TEST(SettingsRestart, LevelsBrightnessLanguageAndHeadphonesSurviveARestart) {
  TempDir dir;
  AppOptions o;
  o.contentDir = KURAYAMI_CONTENT_DIR;
  o.dataDir = dir.path();
  o.headless = true;
  {
    // The first program ends with this block, before the second one opens the same directory.
    CaptureLog log;
    App app(log, o);
    ASSERT_TRUE(app.engine().LoadScene("TitleScene").ok());
    auto& option = *app.engine().scene()->Find("Options")->GetComponent<TitleOption>();
    option.sliders[0]->SetValue(0.3f);
    option.sliders[1]->SetValue(0.9f);
    option.brightnessSlider->SetValue(1.5f);
    // Changed there and back, so the value that survives has to be the last choice.
    option.Language(1);
    option.Language(0);
    option.Language(1);
    SetOption(app.engine(), "hrtf", 1);
  }
  CaptureLog log;
  App app(log, o);
  // Checked before a scene loads: the program itself restores the language.
  EXPECT_EQ(app.engine().Service<StringTables>()->language(), Language::English);
  ASSERT_TRUE(app.engine().LoadScene("TitleScene").ok());
  auto& option = *app.engine().scene()->Find("Options")->GetComponent<TitleOption>();
  EXPECT_FLOAT_EQ(option.sliders[0]->value(), 0.3f);
  EXPECT_FLOAT_EQ(option.sliders[1]->value(), 0.9f);
  EXPECT_FLOAT_EQ(app.engine().gamma, 1.5f);
  EXPECT_TRUE(app.engine().Service<AudioDevice>()->hrtf()) << "headphone sound from the start";
  ASSERT_TRUE(app.engine().LoadScene("MainScene").ok());
  auto& volume = *app.engine().scene()->Find("Volume")->GetComponent<AudioVolumeScript>();
  // The game scene takes the levels that the title's sliders stored.
  EXPECT_FLOAT_EQ(volume.volume[0], 0.3f);
  EXPECT_FLOAT_EQ(volume.sliders[1]->value(), 0.9f);
  EXPECT_FLOAT_EQ(app.engine().gamma, 1.5f);
}

// --- the game's menu --------------------------------------------------------------

TEST_F(TitleTest, TheGamesMenuPausesOnlyAWorldThatRunsAndResumesOnlyWhatItPaused) {
  ASSERT_TRUE(engine.LoadScene("MainScene").ok());
  Scene& scene = *engine.scene();
  auto& menu = Get<GameMenu>("GameMenu");
  auto* pause = PauseScript::instance.Get();
  ASSERT_NE(pause, nullptr);
  ASSERT_TRUE(pause->IsPaused()) << "the scene starts paused for the opening";
  menu.MenuButton();
  EXPECT_TRUE(scene.Find("MenuCanvas/Panel")->activeSelf());
  menu.MenuButton();
  EXPECT_FALSE(scene.Find("MenuCanvas/Panel")->activeSelf());
  EXPECT_TRUE(pause->IsPaused()) << "the opening's pause is not the menu's to end";

  // With the opening's pause ended the world runs, so this time the menu makes the pause and its
  // close ends it.
  pause->PauseEnd();
  menu.MenuOpen();
  EXPECT_TRUE(pause->IsPaused());
  auto& ambient = *scene.Find("Music/Ambient")->GetComponent<AudioSource>();
  // Base 0.2, fresh level 0.5 and the menu's fifth give 0.02; closing the menu brings back 0.1.
  EXPECT_FLOAT_EQ(ambient.volume, 0.2f * 0.5f * 0.2f);
  menu.MenuClose();
  EXPECT_FALSE(pause->IsPaused());
  EXPECT_FLOAT_EQ(ambient.volume, 0.2f * 0.5f);
}

// Taken away from the game (focus lost, tab hidden, the back gesture), the
// player comes back to a paused world in the menu; a world that something
// else holds is left to it.
TEST_F(TitleTest, ARunInPlayPausesIntoTheMenuWhenThePlayerIsTakenAway) {
  ASSERT_TRUE(engine.LoadScene("MainScene").ok());
  Scene& scene = *engine.scene();
  auto& menu = Get<GameMenu>("GameMenu");
  auto* pause = PauseScript::instance.Get();
  ASSERT_NE(pause, nullptr);

  NotifyInterrupted(engine);
  EXPECT_FALSE(menu.isOpen()) << "the opening holds the world; the menu stays shut";

  pause->PauseEnd();
  NotifyInterrupted(engine);
  // A second notice must neither shut the menu nor make it take its own pause for someone else's,
  // or MenuClose would leave the world paused.
  NotifyInterrupted(engine);
  EXPECT_TRUE(menu.isOpen());
  EXPECT_TRUE(scene.Find("MenuCanvas/Panel")->activeSelf());
  EXPECT_TRUE(pause->IsPaused());
  engine.Frame(1.0f / 60);
  EXPECT_TRUE(menu.isOpen()) << "coming back shows the menu, not the run";
  menu.MenuClose();
  EXPECT_FALSE(pause->IsPaused());
}

}  // namespace
}  // namespace ky::test
