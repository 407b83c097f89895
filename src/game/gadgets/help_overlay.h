// The in-game help: a control opens an overlay that explains how to play
// while the game is paused. Three small animations run on it: ripples
// (TapEffect) that pulse where to tap, a turning joystick picture (Stick)
// and a swinging finger (Yubi). HelpButton opens and closes the overlay and
// can leave it for an item's detail panel; LoadTime gives the ripples their
// common time base, so their shader knows when each pulse began.
//
// A ripple pulses startTime seconds after the overlay opens and then every
// two seconds until it closes. Closing cancels a first pulse still waiting,
// so reopening soon after never brings an old pulse in early beside the new
// one.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "game/core/options.h"
#include "platform/core/component.h"

namespace ky {

class GameObject;
class Image;
class RectTransform;

// A help text that names the keys and gamepad buttons of its control as
// the player has bound them: "Run (uses stamina) [Shift / RB]". It follows
// the text's LocalizedText (declared before it on the same object) each time
// the overlay is shown, and a rebinding at once.
class BindingHint : public Component, public OptionListener {
 public:
  std::string action;  // scene-set: the action's name ("run", "hand", ...; "walk" for the four)

  // The bracket for an action as bound now: "[E Space / A]".
  static std::string HintFor(const InputBindings& bindings, std::string_view action);

  void OnEnable() override;
  void OnOptionChanged(std::string_view key) override;

 private:
  void Show();
  std::string base_;
};

class TapEffect : public Component {
 public:
  float startTime = 0;  // scene-set: seconds from opening to the first pulse
  float loadTime = 0;   // the ripples' time base (clock seconds)
  bool help = false;    // the overlay is open
  bool start = false;   // the first pulse has happened
  float f = 0;          // seconds since the last pulse

  static constexpr float kPulseEvery = 2;

  // The overlay opened: the first pulse after startTime.
  void Help();
  // The overlay closed.
  void Back();
  // Starts a pulse: the material's "_StartTime" is when, in the time base.
  void Effect();
  // Sets the time base to now.
  void Load();

  void OnCreate() override;
  void OnFrame() override;

 private:
  Image* mSpriteRenderer_ = nullptr;
};

// The joystick picture: a clockwise turn every rotationTime seconds.
class Stick : public Component {
 public:
  float rotationTime = 2;
  bool help = false;

  void Help() { help = true; }
  void Back();
  void OnFrame() override;
};

// The finger picture: swings 0 → max → −max → 0 about z every
// animationTime seconds.
class Yubi : public Component {
 public:
  float animationTime = 2;
  float max = -20;
  bool help = false;
  float nowTime = 0;

  void Help() { help = true; }
  void Back();
  void OnFrame() override;
  // The z angle at `t` seconds into a cycle of `period` with amplitude `max`.
  static float SwingAt(float t, float period, float max);
};

// Sets the ripples' time base when the scene is created.
class LoadTime : public Component {
 public:
  std::vector<TapEffect*> tapEffects;
  void OnCreate() override;
};

class HelpButton : public Component {
 public:
  // ---- scene-set ----
  std::vector<TapEffect*> tapEffects;
  Stick* stick = nullptr;
  Yubi* yubi = nullptr;
  GameObject* panel = nullptr;            // the overlay
  std::vector<GameObject*> itemPanel;     // per item: its detail panel
  std::vector<GameObject*> back1, back2;  // per item: its two back controls
  GameObject* inventoryPanel = nullptr;   // the inventory, the other way into the detail panels

  // ---- bound operations ----
  void Help();
  void Back();
  // Leaves the overlay for item n's detail panel; the game stays paused.
  void ItemButton(int n);
  // The inventory's way to item n's detail panel (a tap on an item's name
  // there): its back control is back1, which returns to the inventory.
  void ItemFromInventory(int n);
  void ItemBackToInventory(int n);
  // The detail panel's back control on this route: back to the overlay,
  // its animations started afresh, the panel ready for the inventory's
  // route again.
  void ItemBack(int n);

 private:
  void ResetAnimations();
};

}  // namespace ky
