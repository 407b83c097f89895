// The game scene's sounds follow the player's sound-effect level: with it
// at nothing the facility's effects are silent, and the same pickup sound
// is no louder from an item than from the stone.
#include <gtest/gtest.h>

#include <string>

#include "main_scene_fixture.h"
#include "platform/audio/audio_source.h"

namespace ky::test {
namespace {

class SoundLevelsTest : public MainSceneTest {
 protected:
  float Volume(const std::string& path) { return Get<AudioSource>(path).volume; }
};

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
