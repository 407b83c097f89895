#include "game/gadgets/flashlight_script.h"

#include <array>
#include <cstddef>

#include "game/core/difficulty.h"
#include "game/core/pause_script.h"
#include "game/items/item_manager.h"
#include "game/story/text_message.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/light.h"
#include "platform/ui/graphic.h"

namespace ky {

namespace {
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kLightGreen{0.5f, 1, 0, 1};
constexpr Color kYellow{1, 0.92156863f, 0.015686275f, 1};
constexpr Color kOrange{1, 0.5f, 0, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr const char* kNoBattery = "電池を持っていない。";
}  // namespace

FlashlightScript::Level FlashlightScript::LevelFor(int difficulty) {
  // Easiest, the default, hard; a stored value outside them plays hard.
  constexpr std::array<Level, 3> kLevels = {{{2.0f, 0.2f}, {1.5f, 0.1f}, {1.0f, 0.0f}}};
  return kLevels[difficulty == 0 || difficulty == 1 ? static_cast<std::size_t>(difficulty) : 2];
}

Color FlashlightScript::ColorFor(int bars, Color current) {
  // By bars lit, 1 (red) to kBars (green).
  constexpr std::array<Color, kBars> kByBars = {kRed, kOrange, kYellow, kLightGreen, kGreen};
  if (bars < 1 || bars > kBars) return current;
  return kByBars[static_cast<std::size_t>(bars - 1)];
}

float FlashlightScript::IntensityFor(int bars, float f) {
  if (bars == 0) return 0;
  return f * 5 + (0.4f - f) * static_cast<float>(bars);
}

float FlashlightScript::SpotAngleFor(int bars) { return 90.0f + 8.0f * static_cast<float>(bars); }

void FlashlightScript::OnStart() {
  Level l = LevelFor(ReadDifficulty(engine().Service<PrefsStore>()));
  speed *= l.speedFactor;
  f = l.f;
}

void FlashlightScript::OnFrame() {
  // The light is spent only while the world runs: the opening, a text box,
  // the menu, the help, the ring box and the game over hold the game, and
  // a player reading them must not come back to a dimmer light.
  if (PauseScript* p = PauseScript::instance.Get(); p && p->IsPaused()) return;
  if (battery != 0) time += engine().clock().deltaTime;
  if (time >= speed) {
    BatteryDown();
    time = 0;
  }
}

void FlashlightScript::BatteryDown() {
  if (battery <= 0) return;
  --battery;
  // After the decrement `battery` is the index of the bar just lost: 5 becomes 4 and images[4]
  // goes out. BatteryUp shows its bar before the increment for the same reason.
  ShowBar(battery, false);
  UpdateColor();
  UpdateLightStrength();
}

void FlashlightScript::BatteryUp() {
  if (battery > kBars - 1) return;
  ItemManager* items = ItemManager::instance.Get();
  if (!items) return;
  if (items->battery == 0) {
    // The gauge was tapped (or F pressed) with nothing to put in: say so,
    // or the player takes the control for broken.
    if (TextMessage* toast = TextMessage::instance.Get()) toast->Text(kNoBattery);
    return;
  }
  items->BatteryUse();
  ShowBar(battery, true);
  ++battery;
  UpdateColor();
  UpdateLightStrength();
}

void FlashlightScript::ShowBar(int i, bool shown) {
  // A scene may start the battery anywhere; a count outside the five bars
  // has no bar to show or hide.
  if (i >= 0 && i < static_cast<int>(images.size()) && images[static_cast<std::size_t>(i)])
    images[static_cast<std::size_t>(i)]->gameObject().SetActive(shown);
}

void FlashlightScript::UpdateColor() {
  color = ColorFor(battery, color);
  for (Image* i : images)
    if (i) i->color = color;
  if (lowMark) lowMark->SetActive(battery <= 1);
}

void FlashlightScript::UpdateLightStrength() {
  lightStrength = IntensityFor(battery, f);
  if (!flashlight) return;
  flashlight->intensity = lightStrength;
  flashlight->spotAngle = SpotAngleFor(battery);
}

}  // namespace ky
