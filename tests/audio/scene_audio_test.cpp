// Sources as scene files give them: clips named by file stem, found in the
// generated sound folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "audio_fixture.h"
#include "platform/scene/scene_loader.h"
#include "testutil/temp_dir.h"

namespace ky::test {
namespace {

TEST_F(AudioTest, ASceneFileNamesGeneratedClips) {
  auto loaded = LoadSceneText(*engine, R"({"objects": [
      {"name": "Camera", "components": [{"type": "AudioListener"}]},
      {"name": "Music", "components": [{"type": "AudioSource", "clip": "collection_music", "loop": true, "volume": 0.5}]},
      {"name": "Chase", "active": false,
       "components": [{"type": "AudioSource", "clip": "ending_music", "loop": true}]}]})",
                              "Sounds", "scenes/Sounds.json");
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  Scene& s = engine->SetScene(std::move(loaded.value()));
  Frames(1);
  ASSERT_NE(null->Find("collection_music", "Music"), nullptr);
  EXPECT_FLOAT_EQ(null->Find("collection_music")->params.gain, 0.5f);
  EXPECT_EQ(null->Find("ending_music"), nullptr);
  s.Find("Chase")->SetActive(true);  // the chase music's object is shown: it starts
  EXPECT_NE(null->Find("ending_music", "Chase"), nullptr);

  auto bad = LoadSceneText(*engine, R"({"objects": [{"name": "X", "components": [{"type": "AudioSource", "clip": "nope"}]}]})",
                           "Bad", "scenes/Bad.json");
  ASSERT_FALSE(bad.ok());
  EXPECT_NE(bad.error().find("nope.wav"), std::string::npos) << bad.error();
}

// A sound that is there but cannot be read is not worth the game: the
// scene loads, the sound plays as silence, and one warning names the file.
// A name that cannot be a file name at all is the scene's mistake and
// refuses it, before the file system sees the name.
TEST(SoundFiles, UnreadableOrDamagedSoundsPlayAsSilenceWithOneWarning) {
  TempDir dir;
  const std::string d = dir.path().string();
  std::string good;
  {
    std::ifstream in(DefaultSoundDir() + "/footstep_walk_1.ogg", std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_GT(good.size(), 200u);
  std::filesystem::create_directory(d + "/folder.wav");
  ASSERT_EQ(mkfifo((d + "/pipe.wav").c_str(), 0600), 0);
  std::ofstream(d + "/empty.wav", std::ios::binary);
  std::ofstream(d + "/cut.wav", std::ios::binary) << good.substr(0, 100);
  std::string noise(4096, '\0');
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
  std::ofstream(d + "/noise.wav", std::ios::binary) << noise;

  CaptureLog log;
  ComponentRegistry reg;
  RegisterAudioComponents(reg);
  Engine engine(log, reg);
  auto device = InstallAudio(engine, AudioOptions{true, d, {}});
  const char* names[] = {"folder", "pipe", "empty", "cut", "noise"};
  std::string objects;
  for (const char* n : names)
    for (int copy = 0; copy < 2; ++copy)
      objects += std::string(objects.empty() ? "" : ",") + R"({"name": ")" + n + std::to_string(copy) +
                 R"(", "components": [{"type": "AudioSource", "clip": ")" + n + R"(", "loop": true}]})";
  auto loaded = LoadSceneText(engine, R"({"objects": [)" + objects + "]}", "Sounds", "scenes/Sounds.json");
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  engine.SetScene(std::move(loaded.value()));
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(engine.Frame(0.1f).ok());
  for (const char* n : names) {
    SCOPED_TRACE(n);
    int warnings = 0;
    for (const std::string& line : log.lines)
      if (line.find("sound '" + std::string(n) + "' plays as silence: " + d + "/" + n + ".wav") != std::string::npos)
        ++warnings;
    EXPECT_EQ(warnings, 1) << testing::PrintToString(log.lines);
  }
  EXPECT_TRUE(log.Contains("folder.wav: is a folder"));
  EXPECT_TRUE(log.Contains("pipe.wav: is not a regular file"));

  auto tooLong = LoadSceneText(engine, R"({"objects": [{"name": "X", "components": [{"type": "AudioSource", "clip": ")" +
                                            std::string(300, 'a') + R"("}]}]})",
                               "Long", "scenes/Long.json");
  ASSERT_FALSE(tooLong.ok());
  EXPECT_NE(tooLong.error().find("scenes/Long.json: object 'X': component 'AudioSource': field 'clip': sound 'aaa"),
            std::string::npos)
      << tooLong.error();
  EXPECT_NE(tooLong.error().find("300 bytes long"), std::string::npos) << tooLong.error();
}

}  // namespace
}  // namespace ky::test
