// The notice on the title's main page before the first run: some scenes
// flash bright, and a button beside the words turns the safe mode on or off
// at once (the same option as on the settings page). It shows on the first
// visit of the title only (the store remembers that it has been shown), and
// never once a run has been cleared.
#pragma once
#include <string>

#include "game/core/options.h"
#include "game/title/settings.h"
#include "platform/core/component.h"

namespace ky {

class Text;

class SafetyNotice : public Component, public OptionListener, public LanguageListener {
 public:
  Text* label = nullptr;  // the button's label: the option and its state

  // The button: the safe mode on if off, off if on.
  void Toggle();
  // The label's text for the state `on`, in the selected language.
  static std::string LabelFor(bool on);

  void OnStart() override;
  void OnOptionChanged(std::string_view key) override;
  void OnLanguageChanged() override;

 private:
  void ShowState();
};

}  // namespace ky
