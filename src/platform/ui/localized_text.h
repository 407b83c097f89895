// Shows a text of the selected language: the Text on the same object is
// written as its Japanese source (the string tables' key) in the scene, and
// each time the object is shown it takes that key's text from the tables.
#pragma once
#include <string>

#include "platform/core/component.h"

namespace ky {

class Text;

class LocalizedText : public Component {
 public:
  // The key; empty: the Text's own text as the scene gives it.
  std::string key;

  void OnCreate() override;
  void OnEnable() override;

 private:
  Text* text_ = nullptr;
};

}  // namespace ky
