// A settings page in sub-pages: a row of tabs across the top, under it the
// chosen tab's rows, scrolled a row at a time when they do not fit, and the
// page's own buttons at the foot (back; resume and to the title in the
// game's menu). The same component serves the title's settings page and
// the game's menu, so both offer the same options.
//
// The first tab holds the rows the page lays out itself (`rows`: sound,
// brightness, language); after them, and on the other tabs, come the rows
// the option table asks for (see game/core/options.h), made here: a slider
// or a row of choice buttons with a mark under the chosen one.
//
// The controls tab ends with a row for each action of the keys and the
// gamepad: its two keys and two buttons. Pressing one listens for the next
// key (or gamepad button) and binds it, unless another action holds it: then
// the page says which, and nothing changes. Backspace empties the slot; the
// same control pressed again, or five seconds, gives up. A reset row puts
// every key, button and control option back to the game's own.
//
// Keys and gamepad: up and down move the highlight from row to row (the
// tabs above the first, the foot below the last), left and right step a
// slider or move along a row's buttons, and on the tabs change the tab; the
// hand's keys press; "pause" presses the page's back control. Touch and
// mouse tap the tabs, the controls and the two scroll arrows. Keys reach
// only what a tap would.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/options.h"
#include "platform/input/input_bindings.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/touch_rules.h"

namespace ky {

class Button;
class GameObject;
class Image;
class RectTransform;
class Slider;
class Text;

class SettingsPanel : public Component, public OptionListener {
 public:
  // ---- scene-set ----
  std::vector<GameObject*> rows;     // the first tab's own rows, top to bottom
  std::vector<Button*> footer;       // the page's buttons below the rows, left to right
  RectTransform* highlight = nullptr;
  Button* back = nullptr;            // pressed by "pause"
  // Measured from the page's edges, so a short screen shows fewer rows
  // rather than rows over the heading or the foot.
  float tabsFromTop = 190;           // centre of the tabs
  float rowsFromTop = 280;           // top of the first row (the tabs' hit areas end a thumb's gap above)
  float rowsFromBottom = 150;        // the rows end above this
  // Of a made row (its controls are a little less); every row with controls
  // takes at least a thumb's target and the gap to the next (touch_rules.h).
  float rowHeight = kMinTouchUnits + kMinTouchGapUnits;
  // Across, from the page's centre.
  float captionX = -800;             // left edge of a made row's caption
  float controlX = -240;             // left edge of a made row's controls
  float controlWidth = 820;          // width of a made row's controls

  void OnStart() override;
  void OnEnable() override;
  void OnFrame() override;
  void OnOptionChanged(std::string_view key) override;

  // ---- state (read by tests) ----
  int tab() const { return tab_; }
  // The tabs shown, in order.
  const std::vector<OptionTab>& tabs() const { return tabOrder_; }
  // Shows tab `i` of tabs() from its first row.
  void ShowTab(int i);
  // Scrolls by whole rows (negative: up).
  void Scroll(int rows);
  // The first row shown on the tab, and whether rows lie beyond either end.
  int firstRow() const { return first_; }
  bool moreAbove() const;
  bool moreBelow() const;
  // The object of the made row for option `key` (nullptr when none).
  GameObject* RowOf(std::string_view key) const;
  // What the highlight is on: -1 the tabs, 0.. a row of the tab, rows of
  // the tab: the foot.
  int focusRow() const { return focusRow_; }
  int focusItem() const { return focusItem_; }
  // The binding row of an action, its slot controls (nullptr: none), and
  // whether one is listening for a key.
  GameObject* BindingRow(InputBindings::Action a) const;
  bool listening() const { return listening_ != nullptr; }
  // The rows of the tab shown, top to bottom (scrolled off ones too), and
  // the control the highlight is on.
  std::vector<GameObject*> TabRowObjects();
  Component* focused() { return Focused(); }
  Button* scrollDown() const { return down_; }
  Button* scrollUp() const { return up_; }
  const std::vector<Button*>& tabButtons() const { return tabButtons_; }
  // The line under the rows: what to press, or which action holds a key.
  const Text* status() const { return status_; }

  void OnDisable() override;

 private:
  struct Row {
    GameObject* object = nullptr;
    OptionTab tab = OptionTab::General;
    std::string_view key;               // the option of a made row
    std::vector<Component*> items;      // its sliders and buttons, left to right
    std::vector<GameObject*> marks;     // a choice row's marks, one per button
    float height = 0;
    float above = 0;  // from the row's top to its centre (0: half its height)
    int action = -1;  // a binding row's action
    std::array<Button*, 4> slots{};  // key 0, key 1, pad 0, pad 1
  };

  void Build();
  GameObject& MakeRow(const OptionDef& def, GameObject& parent);
  Button& MakeButton(GameObject& parent, std::string_view name, std::string_view label, Vec2 at, Vec2 size,
                     float fontSize, bool localized);
  void MakeBindingRow(InputBindings::Action a, GameObject& parent);
  void MakeResetRow(GameObject& parent);
  void ShowBindings();
  void Listen(InputBindings::Action a, bool pad, int slot, Button* b);
  void StopListening();
  void Say(std::string text, float seconds);
  bool Listening(float dt);
  void MakeTabs();
  void MakeArrows();
  void ShowValue(const Row& row);
  std::vector<Row*> TabRows();
  void Layout();
  void Reveal(int row);
  // Keys.
  bool Reachable(const GameObject* o, bool interactable) const;
  bool Usable(Component* item) const;
  std::vector<Component*> ItemsOf(int focusRow);
  Component* Focused();
  void MoveRow(int step);
  void MoveItem(int step);
  void PlaceHighlight();

  float Top() const;
  float Bottom() const;
  float pageHeight_ = 0;
  GameObject* strip_ = nullptr;
  bool built_ = false;
  bool opened_ = false;
  bool stickHeld_ = false;
  std::vector<Row> rows_;
  std::vector<OptionTab> tabOrder_;
  std::vector<Button*> tabButtons_;
  std::vector<GameObject*> tabMarks_;
  Button* listening_ = nullptr;
  InputBindings::Action listenAction_ = InputBindings::kActionCount;
  bool listenPad_ = false;
  int listenSlot_ = 0;
  float listenLeft_ = 0;
  bool listenFresh_ = false;
  Text* status_ = nullptr;
  float statusLeft_ = 0;
  Button* up_ = nullptr;
  Button* down_ = nullptr;
  GameObject* content_ = nullptr;
  int tab_ = 0;
  int first_ = 0;
  int focusRow_ = 0;
  int focusItem_ = 0;
};

}  // namespace ky
