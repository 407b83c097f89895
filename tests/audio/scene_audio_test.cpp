// Sources as scene files give them: clips named by file stem, found in the
// generated sound folder.
#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "platform/scene/scene_loader.h"

namespace ky::test {
namespace {

TEST_F(AudioTest, ASceneFileNamesGeneratedClips) {
  auto loaded = LoadSceneText(*engine, R"({"objects": [
      {"name": "Camera", "components": [{"type": "AudioListener"}]},
      {"name": "Music", "components": [{"type": "AudioSource", "clip": "ambient_music", "loop": true, "volume": 0.5}]},
      {"name": "Chase", "active": false,
       "components": [{"type": "AudioSource", "clip": "chase_music", "loop": true}]}]})",
                              "Sounds", "scenes/Sounds.json");
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  Scene& s = engine->SetScene(std::move(loaded.value()));
  Frames(1);
  ASSERT_NE(null->Find("ambient_music", "Music"), nullptr);
  EXPECT_FLOAT_EQ(null->Find("ambient_music")->params.gain, 0.5f);
  EXPECT_EQ(null->Find("chase_music"), nullptr);
  s.Find("Chase")->SetActive(true);  // the chase music's object is shown: it starts
  EXPECT_NE(null->Find("chase_music", "Chase"), nullptr);

  auto bad = LoadSceneText(*engine, R"({"objects": [{"name": "X", "components": [{"type": "AudioSource", "clip": "nope"}]}]})",
                           "Bad", "scenes/Bad.json");
  ASSERT_FALSE(bad.ok());
  EXPECT_NE(bad.error().find("nope.wav"), std::string::npos) << bad.error();
}

}  // namespace
}  // namespace ky::test
