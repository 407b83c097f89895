// Captions in the game scene: which sound gives which caption and from which
// side, as the null audio backend heard it and the rows show it; the fade
// with distance, the three sizes, both languages, and the rows' place
// beside the controls shown in play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/access_options.h"
#include "game/story/captions.h"
#include "game/title/settings_panel.h"
#include "game/story/zarn_localization_script.h"
#include "platform/audio/audio_source.h"
#include "main_scene_fixture.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/text/string_tables.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"

namespace ky::test {
namespace {

using Dir = Captions::Direction;

class CaptionsTest : public MainSceneTest {
 protected:
  void SetUp() override {
    MainSceneTest::SetUp();
    prefs().SetInt(kCaptionsKey, 1);
    captions = &Get<Captions>("CaptionCanvas");
    Blind();
  }
  PrefsStore& prefs() { return *engine.Service<PrefsStore>(); }
  NullAudioBackend& audio() { return *engine.Service<AudioDevice>()->nullBackend(); }

  // The creature sees nothing and catches no one: it is a moving sound.
  // It walks on past doors, too: a creature waiting at one is silent.
  void Blind() {
    creature->huntGrace = 1e9f;
    creature->interactRange = 0;
  }
  // The player at the hall's room point facing +Z, the creature at `offset`
  // from them (x right, z ahead), then a few frames for the sound to start.
  void Stage(Vec3 offset) {
    const Vec3 at = Waypoint(0);
    PutPlayer(at);
    player->transform().SetRotation(Quat(1, 0, 0, 0));
    PutCreature(at + offset);
    Frames(3);
  }
  // The caption line of `key`, if one is up.
  const Captions::Line* LineOf(std::string_view key) const {
    for (const auto& l : captions->lines())
      if (l.kind && l.kind->key == key) return &l;
    return nullptr;
  }
  // The texts the rows show now, lowest first.
  std::vector<std::string> Rows() const {
    std::vector<std::string> out;
    for (Image* r : captions->rows)
      if (r->gameObject().activeInHierarchy())
        out.push_back(r->gameObject().child(0)->GetComponent<Text>()->text);
    return out;
  }
  bool RowShows(const std::string& text) const {
    for (const std::string& r : Rows())
      if (r == text) return true;
    return false;
  }

  Captions* captions = nullptr;
};

// Where a sound comes from, in the listener's space: the four markers and
// none straight ahead or on top of the player.
TEST(CaptionDirection, SidesBehindAndAbove) {
  struct Case {
    Vec3 rel;
    Dir want;
  } cases[] = {
      {{0, 0, 5}, Dir::None},     {{-5, 0, 1}, Dir::Left},    {{5, 0, 1}, Dir::Right},
      {{0, 0, -5}, Dir::Behind},  {{-3, 0, -4}, Dir::Behind}, {{4, 0, 3}, Dir::Right},
      {{0.5f, 4, 0.5f}, Dir::Above}, {{0.1f, 0.1f, 0.1f}, Dir::None}, {{-6, 3, 0}, Dir::Left},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Captions::DirectionOf(c.rel), c.want) << c.rel.x << "," << c.rel.y << "," << c.rel.z;
}

// The creature walking around the player: its steps are heard (the null
// backend's log) and captioned with the side they come from.
TEST_F(CaptionsTest, TheCreaturesStepsAreCaptionedWithTheirSide) {
  StartPlay();
  struct Case {
    Vec3 offset;
    const char* shown;
  } cases[] = {
      {{-4, 0, 0.5f}, "← 重い足音"},
      {{4, 0, 0.5f}, "重い足音 →"},
      {{0, 0, -4}, "↓ 重い足音（背後）"},
      {{0, 0, 4}, "重い足音"},
  };
  for (const Case& c : cases) {
    Stage(c.offset);
    ASSERT_NE(audio().Find("creature_walk_loop", "Enemy"), nullptr) << "the creature's steps are not playing";
    EXPECT_TRUE(RowShows(c.shown)) << c.shown << " not among the rows";
  }
  // The breath close by is a second line of its own.
  Stage({-1.2f, 0, 0});
  ASSERT_NE(audio().Find("creature_breath_close"), nullptr);
  EXPECT_TRUE(RowShows("← 荒い息づかい")) << "the breath close by is not captioned";
}

// Which sound gives which caption: the game's own sounds, played where they
// are in the scene, each found in the log and on a row.
TEST_F(CaptionsTest, EachSoundThatMattersHasItsCaption) {
  EXPECT_EQ(Captions::KindOf("creature_step_2")->key, "重い足音");
  EXPECT_EQ(Captions::KindOf("creature_run_loop")->key, "駆け寄る重い足音");
  EXPECT_EQ(Captions::KindOf("distant_drag")->key, "遠くで何かを引きずる音");
  EXPECT_EQ(Captions::KindOf("footstep_walk_loop"), nullptr) << "the player's own steps need no caption";
  EXPECT_EQ(Captions::KindOf("music_chase_1"), nullptr);

  StartPlay();
  Stage({0, 0, 3});
  // Sounds as the scene's own components play them.
  Get<AudioSource>("Enemy").PlayOneShot(*creature->audioClips[4]);  // the attack's roar
  Get<AudioSource>("Enemy").PlayOneShot(*creature->audioClips[3]);  // the warp
  Frames(2);
  EXPECT_NE(audio().Find("creature_roar"), nullptr);
  EXPECT_NE(LineOf("咆哮"), nullptr);
  EXPECT_NE(LineOf("空気がうねる音"), nullptr);
  // A one-shot's caption outlives it by the hold, then goes.
  Seconds(captions->hold + 3);
  EXPECT_EQ(LineOf("咆哮"), nullptr) << "the roar's caption never went";
}

// Louder near, fainter far, nothing beyond hearing.
TEST_F(CaptionsTest, ACaptionFadesWithDistance) {
  StartPlay();
  float last = 2;
  for (float d : {2.f, 7.f, 14.f}) {
    Stage({0, 0, d});
    const Captions::Line* l = LineOf("重い足音");
    ASSERT_NE(l, nullptr) << "no caption at " << d << " m";
    const float a = captions->OpacityFor(l->loudness);
    EXPECT_LT(a, last) << "not fainter at " << d << " m";
    EXPECT_GE(a, captions->faintest);
    last = a;
  }
  EXPECT_FLOAT_EQ(captions->OpacityFor(1), 1);
  EXPECT_EQ(captions->OpacityFor(0.001f), 0);
}

// Off: no caption. The three sizes and both languages, applied at once.
TEST_F(CaptionsTest, OffSizesAndLanguageApplyAtOnce) {
  StartPlay();
  prefs().SetInt(kCaptionsKey, 0);
  Stage({-4, 0, 0.5f});
  EXPECT_TRUE(Rows().empty());
  prefs().SetInt(kCaptionsKey, 1);
  float last = 0;
  Text& text = *captions->rows[0]->gameObject().child(0)->GetComponent<Text>();
  for (int size = 0; size < kCaptionSizes; ++size) {
    prefs().SetInt(kCaptionSizeKey, size);
    Frames(1);
    ASSERT_FALSE(Rows().empty());
    EXPECT_GT(text.fontSize, last) << "size " << size;
    last = text.fontSize;
  }
  engine.Service<StringTables>()->Select(Language::English);
  ZarnLocalizationScript::keyValuePairs =
      std::make_shared<const StringTable>(engine.Service<StringTables>()->Table(Language::English));
  Frames(1);
  EXPECT_TRUE(RowShows("← Heavy footsteps")) << (Rows().empty() ? "" : Rows()[0]);
}

// Turned on in the game's menu, in the middle of a run: the captions are
// there as soon as the menu closes.
TEST_F(CaptionsTest, TurnedOnInTheGamesMenuTheyShowAtOnce) {
  prefs().SetInt(kCaptionsKey, 0);
  StartPlay();
  Stage({-4, 0, 0.5f});
  EXPECT_TRUE(Rows().empty());
  ASSERT_TRUE(Press("MenuCanvas/Open"));
  Frames(2);
  auto& panel = Get<SettingsPanel>("MenuCanvas/Panel");
  for (std::size_t i = 0; i < panel.tabs().size(); ++i)
    if (panel.tabs()[i] == OptionTab::Access) panel.ShowTab(static_cast<int>(i));
  GameObject* row = panel.RowOf(kCaptionsKey);
  ASSERT_NE(row, nullptr) << "the menu has no captions row";
  GameObject* on = row->FindChild("Choices") ? row->FindChild("Choices")->FindChild("Choice1") : nullptr;
  ASSERT_NE(on, nullptr);
  on->GetComponent<Button>()->Press();
  EXPECT_TRUE(CaptionsOn(&prefs()));
  ASSERT_TRUE(Press("MenuCanvas/Panel/Resume"));
  Frames(3);
  EXPECT_TRUE(RowShows("← 重い足音")) << "no caption after the menu closed";
}

// At the largest size, in both languages, on a wide and a phone's screen,
// four rows of the longest captions lie clear of every control shown in play.
TEST_F(CaptionsTest, NoCaptionCoversAControlShownInPlay) {
  StartPlay();
  prefs().SetInt(kCaptionSizeKey, kCaptionSizes - 1);
  const std::vector<std::string> controls = {
      "MenuCanvas/Open",        "Hud/GameUI/Rings",      "Hud/GameUI/Candy",      "Hud/GameUI/Battery",
      "Hud/GameUI/Light",       "Hud/GameUI/Help",       "Hud/GameUI/ItemButton", "Hud/GameUI/HandButton",
      "Hud/GameUI/ThrowButton", "Hud/GameUI/RunButton",  "Hud/GameUI/SitButton",  "Hud/GameUI/Stamina",
      "Hud/GameUI/Aim",         "Hud/GameUI/Joystick/Background",
  };
  auto box = [&](const std::string& path) {
    Vec3 c[4];
    Get<RectTransform>(path).GetWorldCorners(c);
    return Rect{c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
  };
  auto overlap = [](const Rect& a, const Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
  };
  for (Language lang : {Language::Japanese, Language::English}) {
    engine.Service<StringTables>()->Select(lang);
    ZarnLocalizationScript::keyValuePairs = std::make_shared<const StringTable>(engine.Service<StringTables>()->Table(lang));
    for (Vec2 screen : {Vec2{1920, 1080}, Vec2{844, 390}}) {
      engine.screen = {static_cast<int>(screen.x), static_cast<int>(screen.y)};
      // Four sounds at once from behind: the longest lines there are.
      Stage({0, 0, -2});
      Get<AudioSource>("Enemy").PlayOneShot(*creature->audioClips[3]);
      Get<AudioSource>("Enemy").PlayOneShot(*creature->audioClips[4]);
      Get<AudioSource>("Enemy").PlayOneShot(*creature->audioClips[2]);
      Frames(2);
      // Three rows at the least, even at the large size on a phone.
      ASSERT_GE(Rows().size(), 3u) << screen.x << "x" << screen.y;
      for (Image* row : captions->rows) {
        if (!row->gameObject().activeInHierarchy()) continue;
        const Rect r = box(row->gameObject().path());
        for (const std::string& c : controls)
          if (Shown(c)) {
            EXPECT_FALSE(overlap(r, box(c))) << row->gameObject().path() << " covers " << c << " at " << screen.x << "x" << screen.y;
          }
      }
    }
  }
}

}  // namespace
}  // namespace ky::test
