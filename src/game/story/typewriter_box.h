// What the narration box and the speaker box hold alike: the line being
// typed, the box that shows it and its "next" controls, and the one way
// both are cleared.
#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace ky {

class Text;

class TypewriterBox : public Component {
 public:
  GameObject* image = nullptr;          // the box, hidden when cleared
  std::vector<GameObject*> backButton;  // its "next" controls
  std::string textString;               // the line being typed
  std::string displayText;              // what is typed of it so far
  int textCharNumber = 0;               // the next code point to type

  // Clears and hides the box. It also cancels a step still scheduled, so
  // a text started right after a skip is typed once, not on two chains.
  void BackText();

 protected:
  // The Text widget on the box's own object, which the typing fills.
  ky::Text* widget() const;

  std::u32string chars_;  // textString's code points, which the steps count
};

}  // namespace ky
