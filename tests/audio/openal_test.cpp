// The OpenAL Soft backend on its null driver (ALSOFT_DRIVERS=null, as the
// tests run), and the fall-back when no driver opens.
#include <gtest/gtest.h>

#include <cstdlib>

#include "audio_fixture.h"
#include "platform/audio/openal_backend.h"

namespace ky::test {
namespace {

TEST(OpenAl, PlaysStopsAndEndsOnTheNullDriver) {
  const char* drivers = std::getenv("ALSOFT_DRIVERS");
  if (!drivers || std::string(drivers) != "null") GTEST_SKIP() << "needs ALSOFT_DRIVERS=null";
  CaptureLog log;
  ComponentRegistry reg;
  RegisterAudioComponents(reg);
  Engine engine(log, reg);
  auto device = InstallAudio(engine, AudioOptions{false, DefaultSoundDir(), {}});
  ASSERT_EQ(device->nullBackend(), nullptr) << log.lines.front();
  EXPECT_STREQ(device->backend().name(), "OpenAL Soft");
  auto clip = engine.assets().Get("sound", "ui_click");
  ASSERT_TRUE(clip.ok()) << clip.error();
  auto& c = *static_cast<AudioClip*>(clip.value());
  VoiceHandle v = device->Play(c, VoiceParams{0.5f, 1, true, {1, 0, 0}}, "Test", false);
  ASSERT_TRUE(v);
  device->Step(0.01f);
  EXPECT_TRUE(device->IsLive(v));
  device->Update(v, VoiceParams{0.2f, 1.5f, true, {0, 0, 1}});
  device->Stop(v);
  EXPECT_FALSE(device->IsLive(v));
}

TEST(OpenAl, OnTheDesktopRoomsReverberateWallsFilterAndHeadphonesHaveTheirOwnRendering) {
  const char* drivers = std::getenv("ALSOFT_DRIVERS");
  if (!drivers || std::string(drivers) != "null") GTEST_SKIP() << "needs ALSOFT_DRIVERS=null";
  CaptureLog log;
  ComponentRegistry reg;
  RegisterAudioComponents(reg);
  Engine engine(log, reg);
  auto device = InstallAudio(engine, AudioOptions{false, DefaultSoundDir(), {}});
  ASSERT_EQ(device->nullBackend(), nullptr);
  EXPECT_TRUE(device->hasEffects());
  auto clip = engine.assets().Get("sound", "ui_click");
  ASSERT_TRUE(clip.ok()) << clip.error();
  VoiceParams p{0.5f, 1, true, {1, 0, 0}};
  p.gainHF = 0.25f;
  p.reverb = 1;
  VoiceHandle v = device->Play(*static_cast<AudioClip*>(clip.value()), p, "Test", false);
  ASSERT_TRUE(v);
  for (std::string_view kind : kReverbNames) {
    ASSERT_TRUE(device->SetReverb(kind));
    for (int i = 0; i < 10; ++i) device->Step(0.1f);
  }
  // The device is reset for headphones and back: the voice plays on.
  EXPECT_TRUE(device->SetHrtf(true)) << log.lines.back();
  EXPECT_TRUE(device->IsLive(v));
  EXPECT_FALSE(device->SetHrtf(false));
  device->Step(0.1f);
  EXPECT_TRUE(device->IsLive(v));
}

TEST(OpenAl, WithNoDriverTheGameRunsSilentlyAndSaysSoOnce) {
  // OpenAL Soft reads its driver list once per process; this test gets a
  // process of its own under ctest.
  setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
  CaptureLog log;
  ComponentRegistry reg;
  RegisterAudioComponents(reg);
  Engine engine(log, reg);
  auto device = InstallAudio(engine, AudioOptions{false, DefaultSoundDir(), {}});
  if (!device->nullBackend()) GTEST_SKIP() << "OpenAL was already initialised in this process";
  int said = 0;
  for (auto& l : log.lines) said += l.find("null backend") != std::string::npos;
  EXPECT_EQ(said, 1);
  EXPECT_EQ(engine.Service<AudioDevice>(), device.get());
}

// A machine without a sound card: ALSA and OpenAL Soft print their errors
// while the device opens; the start-up shows one line of its own instead,
// with OpenAL's reason in it.
TEST(OpenAl, WithoutASoundCardTheStartUpPrintsOneLine) {
  setenv("ALSOFT_DRIVERS", "alsa", 1);  // read once per process (ctest gives it one)
  CaptureLog log;
  ComponentRegistry reg;
  RegisterAudioComponents(reg);
  Engine engine(log, reg);
  testing::internal::CaptureStderr();
  auto device = InstallAudio(engine, AudioOptions{false, DefaultSoundDir(), {}});
  const std::string printed = testing::internal::GetCapturedStderr();
  if (!device->nullBackend()) GTEST_SKIP() << "this machine has a sound card";
  EXPECT_EQ(printed, "") << "the libraries' own errors are not shown";
  int lines = 0;
  for (auto& l : log.lines)
    if (l.find("audio") != std::string::npos) {
      ++lines;
      EXPECT_NE(l.find("no sound device could be opened"), std::string::npos) << l;
    }
  EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace ky::test
