// The game scene's sounds follow the player's levels: every source is in a
// table of which slider it follows, and a scripted stretch of play with one
// slider at nothing hears nothing of that slider's sources. A source that
// follows neither (or that nobody put in the table) fails.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/creature/facility_sound.h"
#include "game/items/item_manager.h"
#include "main_scene_fixture.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/input/virtual_input.h"

namespace ky::test {
namespace {

enum class Level { Music, Effects };

struct Entry {
  const char* path;  // a source's object, or a prefix ending in '/'
  Level level;
};

// Which slider each of the game scene's sources follows.
const Entry kTable[] = {
    {"Music/Ambient", Level::Music},
    {"Music/Chase", Level::Music},
    {"Music/GameOver", Level::Music},
    {"Music/Near", Level::Music},
    {"Music/Calm", Level::Music},
    {"Ending/Music", Level::Music},
    {"Ending/Outside", Level::Music},  // the waves of the happy end play under its music
    {"PickupSound", Level::Effects},
    {"Sound", Level::Effects},
    {"Achievement", Level::Effects},
    {"Player", Level::Effects},
    {"Player/Camera", Level::Effects},
    {"Enemy", Level::Effects},
    {"Enemy/Breath", Level::Effects},
    {"Heartbeat", Level::Effects},
    {"FacilitySound/", Level::Effects},
    {"ItemManager", Level::Effects},
    {"ItemManager/Use", Level::Effects},
    {"Gadgets/", Level::Effects},
    {"Level/", Level::Effects},
    {"Ending/", Level::Effects},
};

const Entry* Lookup(const std::string& path) {
  for (const Entry& e : kTable)
    if (path == e.path) return &e;
  for (const Entry& e : kTable) {
    const std::string p = e.path;
    if (p.back() == '/' && path.rfind(p, 0) == 0) return &e;
  }
  return nullptr;
}

class SoundLevelsTest : public MainSceneTest {
 protected:
  void SetUp() override {}
  float Volume(const std::string& path) { return Get<AudioSource>(path).volume; }
  NullAudioBackend& audio() const { return *engine.Service<AudioDevice>()->nullBackend(); }

  // The loudest each source was heard over `seconds` of frames.
  void Listen(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDisplayFrame); ++i) {
      ASSERT_TRUE(engine.Frame(kDisplayFrame).ok());
      Sample();
    }
  }
  void Sample() {
    for (const auto& v : audio().voices())
      if (v.active) {
        float& g = heard_[v.source];
        g = std::max(g, v.params.gain);
      }
    // The music's layers, by their objects.
    MusicMixer& music = engine.Service<AudioDevice>()->music();
    for (int i = 0; i < MusicMixer::kLayers; ++i)
      if (music.live(i)) {
        float& g = heard_[music.name(i)];
        g = std::max(g, music.gain(i));
      }
  }

  // The opening with its narration, a walk, the facility's noises, the
  // creature close behind unseen, an item of each kind used, the catch.
  void PlayScript() {
    Load();
    ASSERT_TRUE(RunUntil(
        [&] {
          Sample();
          if (!Paused()) return true;
          Press("Story/Next");
          return false;
        },
        240));
    Listen(2);
    auto& keys = *engine.Service<VirtualInput>();
    keys.SetKeyStick({0, 1});
    Listen(2);
    keys.SetKeyStick({0, 0});
    Get<FacilitySound>("FacilitySound").untilDistant = 0;
    Listen(1);
    PutPlayer(Vec3(0, 0, 3));
    creature->pause = true;
    PutCreature(Vec3(0, 0, -1));
    Listen(4);
    ItemManager& items = Get<ItemManager>("ItemManager");
    items.candy = 1;
    items.battery = 1;
    items.CandyUse();
    items.BatteryUse();
    Listen(1);
    // Caught: the creature let go right beside the player.
    creature->pause = false;
    PutCreature(Vec3(0, 0, 2.2f));
    Listen(4);
  }

  int CountStarts(std::string_view clip) const {
    int n = 0;
    for (const auto& e : audio().log()) n += e.kind == AudioLogEntry::Kind::Start && e.clip == clip;
    return n;
  }

  std::map<std::string, float> heard_;
};

TEST_F(SoundLevelsTest, EverySourceIsSilentWithItsSliderAtNothing) {
  struct Run {
    float music, effects;
    Level silenced;
  };
  for (const Run run : {Run{0, 0.5f, Level::Music}, Run{0.5f, 0, Level::Effects}}) {
    SCOPED_TRACE(run.silenced == Level::Music ? "music at nothing" : "effects at nothing");
    app.prefs().SetFloat("music", run.music);
    app.prefs().SetFloat("se", run.effects);
    heard_.clear();
    PlayScript();
    for (const auto& o : engine.scene()->objects())
      for (const auto& c : o->components())
        if (dynamic_cast<const AudioSource*>(c.get())) {
          EXPECT_NE(Lookup(o->path()), nullptr) << o->path() << " follows neither slider by the table";
        }
    for (const auto& [source, gain] : heard_) {
      const Entry* e = Lookup(source);
      ASSERT_NE(e, nullptr) << source << " sounded but follows neither slider by the table";
      if (e->level == run.silenced) {
        EXPECT_EQ(gain, 0.f) << source << " is heard with its slider at nothing";
      }
    }
    // What used to slip past both sliders sounded in this run with its slider up.
    if (run.silenced != Level::Music) continue;
    for (const char* s : {"Player", "Player/Camera", "Enemy/Breath", "Heartbeat", "FacilitySound/Beds/Hall",
                            "ItemManager/Use", "Enemy"})
        EXPECT_GT(heard_[s], 0.f) << s << " never sounded: the script no longer reaches it";
  }
}

// The opening's closing notices type silently; what the box says of the
// rings and the key afterwards is the player's voice again, whether the
// opening was watched or skipped.
TEST_F(SoundLevelsTest, TheBoxBlipsAgainAfterTheOpening) {
  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip ? "skipped" : "watched");
    Load();
    ASSERT_TRUE(PlayOpening(skip));
    audio().ClearLog();
    ItemManager& items = Get<ItemManager>("ItemManager");
    items.ItemGet("ukiwa");
    items.UkiwaGet(0);
    Seconds(4);
    EXPECT_GT(CountStarts("type_narrator"), 3) << "the first ring's message typed without its blips";
  }
}

TEST_F(SoundLevelsTest, EffectsAreSilentWithTheEffectLevelAtNothing) {
  app.prefs().SetFloat("se", 0);
  Load();
  for (const char* path : {"Sound", "PickupSound", "ItemManager", "ItemManager/Use", "Gadgets/TvSound",
                           "Gadgets/TvVoice", "Enemy"})
    EXPECT_EQ(Volume(path), 0) << path;
}

TEST_F(SoundLevelsTest, AnItemsPickupIsNoLouderThanTheStones) {
  app.prefs().SetFloat("se", 1);
  Load();
  EXPECT_GT(Volume("ItemManager"), 0);
  EXPECT_LE(Volume("ItemManager"), Volume("PickupSound"));
}

}  // namespace
}  // namespace ky::test
