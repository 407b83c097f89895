// The player's options beyond the few the settings pages lay out by hand:
// one table, read by the settings pages (which make a row for each, on the
// title and in the game's menu alike) and by whatever applies an option.
//
// An option is a slider (a float in [minValue, maxValue]) or a choice (an
// int: the index of one of its `choices`), saved in the store under its
// key. Setting one stores it and tells every OptionListener of the scene at
// once, so a change shows in play while the menu is still open.
//
// To add an option: a line in the table in options.cpp (the key, the page it
// belongs on, its label and choices as the Japanese source texts of the
// string tables, with their English in content/text/en), then read it with
// OptionValue / OptionChoice where it applies and listen for its changes.
#pragma once
#include <string_view>
#include <vector>

#include "platform/input/input_bindings.h"

namespace ky {

class Engine;
class Scene;

// The sub-pages of the settings, in the order of their tabs. A tab with
// no rows is not shown.
enum class OptionTab { General, Controls, Motion, Access, Count };

struct OptionDef {
  std::string_view key;    // the store's key
  OptionTab tab = OptionTab::General;
  std::string_view label;  // string-table key (the Japanese text)
  // A choice's texts (string-table keys) in order; empty for a slider.
  std::vector<std::string_view> choices;
  float minValue = 0, maxValue = 1;
  float defaultValue = 0;  // a choice's default index
  float step = 0;          // a slider's step by keys; 0: a twentieth of the range
  bool wholeNumbers = false;
  // Whether this device offers it at all; null: everywhere.
  bool (*offered)(const Engine& engine) = nullptr;
};

// Every option, in the order of its page's rows.
const std::vector<OptionDef>& OptionTable();
// The option stored under `key`, or nullptr.
const OptionDef* FindOption(std::string_view key);
// The string-table key of a tab's name.
std::string_view OptionTabLabel(OptionTab tab);

// The stored value: a slider's within its range, a choice's index within
// its choices; the default when absent or unreadable. An unknown key gives 0.
float OptionValue(const Engine& engine, std::string_view key);
int OptionChoice(const Engine& engine, std::string_view key);
// Stores the value (clamped, a choice rounded to an index) and tells every
// OptionListener of the current scene.
void SetOption(Engine& engine, std::string_view key, float value);
// Tells every OptionListener of `scene` that `key` changed.
void NotifyOptionChanged(Scene& scene, std::string_view key);

// The player's keys and gamepad buttons, kept in the store as
// "bind.<action>.key0" ... "bind.<action>.pad1" (ints; -1 an emptied slot;
// absent: the default). A change is told to the listeners as "bindings".
inline constexpr std::string_view kBindingsChanged = "bindings";
// Puts the stored bindings into the input; a slot an edited store gave a
// key that another slot holds is emptied.
void LoadBindings(Engine& engine);
// Binds and stores; false, nothing changed and `holder` set when another
// slot holds the code.
bool Rebind(Engine& engine, InputBindings::Action a, bool pad, int slot, int code,
            InputBindings::Holder* holder = nullptr);
// Empties a slot and stores that.
void ClearBinding(Engine& engine, InputBindings::Action a, bool pad, int slot);
// Every key and button back to the game's own, and the controls' options
// (look, hold or toggle) with them.
void ResetControls(Engine& engine);
// The string-table key of an action's name.
std::string_view ActionLabel(InputBindings::Action a);

// Components that apply an option listen for its changes.
class OptionListener {
 public:
  virtual ~OptionListener() = default;
  virtual void OnOptionChanged(std::string_view key) = 0;
};

}  // namespace ky
