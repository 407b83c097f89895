// The message toast: a one-line notice ("鍵がないと開かない。", the radar's
// results) shown for displayTime seconds. The toast's visible part is the
// first child of its object, which is shown and hidden; the object itself
// stays active so that its timer keeps running.
#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/instance_slot.h"

namespace ky {

class Text;
class ZarnLocalizationScript;

class TextMessage : public Component {
 public:
  ky::Text* text = nullptr;  // qualified: the operation Text() hides the type name
  bool display = false;
  float f = 0;
  float displayTime = 1.0f;
  ZarnLocalizationScript* localizationScript = nullptr;
  // The toast other components call; the first one of a scene wins.
  static InstanceSlot<TextMessage> instance;

  // Shows the localized text of key `a`, restarting the display time.
  void Text(const std::string& a);
  // Hides the toast at once.
  void Close();

  void OnCreate() override;
  void OnFrame() override;

 private:
  GameObject* Shown() const;
};

}  // namespace ky
