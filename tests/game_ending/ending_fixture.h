// The game scene played to the exit door and through an ending, by taps on
// the controls a player would use: the hand control at the door, "next"
// under each line, the answers of the choices, the hold-to-break button.
#pragma once
#include <algorithm>
#include <cmath>
#include <deque>
#include <string>

#include "game/ending/end_text.h"
#include "game/ending/finale.h"
#include "game/ending/game_clear.h"
#include "game/items/item_manager.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/device/vibration.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"
#include "scene_main/main_scene_fixture.h"

namespace ky::test {

inline constexpr const char* kCanvas = "EndCanvas";

class EndingRunTest : public MainSceneTest {
 protected:
  EndText& endText() { return Get<EndText>("Ending/Director"); }
  GameClear& gameClear() { return Get<GameClear>("Ending/Exit"); }
  std::string Path(const std::string& rel) const { return std::string(kCanvas) + "/" + rel; }
  bool ShownIn(const std::string& rel) const { return Shown(Path(rel)); }
  bool Tap(const std::string& path) { return events().TapPath(path); }

  // Player control, standing in the hall facing the exit, within reach.
  void StandAtExit(bool withKey) {
    StartPlay();
    // The run's inventory, where the scene has none of its own yet.
    if (!ItemManager::instance) engine.scene()->CreateObject("Inventory").AddComponent<ItemManager>();
    ASSERT_TRUE(ItemManager::instance);
    ItemManager::instance->key = withKey;
    PutPlayer(Vec3{0, 0, -4.6f});
    player->transform().SetEulerAngles(Vec3{0, 180, 0});
    Find("Player/Camera")->transform().SetLocalEulerAngles(Vec3{0, 0, 0});
    Frames(3);
  }
  bool UseHand() { return Tap("Hud/GameUI/HandButton"); }

  // Plays the ending on screen to its title: taps "next" under each line
  // and, at each choice, the next answer of `answers` (a path under the
  // canvas; "Break" holds the break button until the ring breaks). Returns
  // false when the title never came.
  bool PlayEnding(std::deque<std::string> answers, float maxSeconds = 400) {
    return RunUntil(
        [&] {
          if (ShownIn("ClearTime")) return true;
          if (ShownIn("Narration/Next")) Tap(Path("Narration/Next"));
          if (ShownIn("Speaker/Next")) Tap(Path("Speaker/Next"));
          for (int k = 0; k < 3; ++k) {
            if (!ShownIn("Choice" + std::to_string(k)) || answers.empty()) continue;
            const std::string a = answers.front();
            answers.pop_front();
            if (a == "Break")
              HoldBreak();
            else
              EXPECT_TRUE(Tap(Path(a))) << a;
          }
          return false;
        },
        maxSeconds);
  }

  // Holds the break button until the ring breaks; counts the ring's turns.
  void HoldBreak() {
    auto& rect = Get<RectTransform>(Path("Choice2/BreakButton"));
    auto& ring = Get<RectTransform>(Path("BreakPanel/Ring"));
    const Vec2 at = events().ScreenPointOf(rect);
    events().PointerDown(1, at);
    const float wid = Get<UkiwaBreakButton>(Path("Choice2/BreakButton")).wid;
    for (int i = 0; i < 60 * 10 && !endText().ukiwaBroken(); ++i) {
      Frames(1);
      const float x = std::abs(ring.anchoredPosition.x);
      maxSwing = std::max(maxSwing, x);
      if (x == wid) ++edges;  // it stops at an edge for one frame, then turns
    }
    events().PointerUp(1, at);
  }

  Vibration& vibration() { return *engine.Service<Vibration>(); }
  PrefsStore& prefs() { return app.prefs(); }
  NullAudioBackend& audio() { return *engine.Service<AudioDevice>()->nullBackend(); }
  // Starts of `clip` since the audio log was last cleared.
  std::size_t Played(const std::string& clip) {
    std::size_t n = 0;
    for (const auto& e : audio().log())
      if (e.kind == AudioLogEntry::Kind::Start && e.clip == clip) ++n;
    return n;
  }

  int edges = 0;
  float maxSwing = 0;
};

}  // namespace ky::test
