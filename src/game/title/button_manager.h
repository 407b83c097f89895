// A group of buttons of which exactly one looks selected (the difficulty
// buttons): each member takes its normal, pressed or selected colours on its
// images and texts. A press dragged off an unselected button returns it to
// normal; the selected one keeps its look.
#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace ky {

class Image;
class Text;

class ButtonManager : public Component {
 public:
  // Scene-set values. Image i takes colour i of the array for the state;
  // likewise for texts. `buttons` holds the group's other members, never
  // this one.
  std::vector<ButtonManager*> buttons;
  std::vector<Image*> images;
  std::vector<Color> normalImageColors, pressedImageColors, selectedImageColors;
  std::vector<Text*> texts;
  std::vector<Color> normalTextColors, pressedTextColors, selectedTextColors;

  // Bound to the button's pointer events.
  void PointerDown();
  void PointerClick();
  void PointerExit();
  // Called by the group's other members when one of them is selected.
  void Deselect();

  bool selected() const { return selected_; }

 private:
  void Apply(const std::vector<Color>& imageColors, const std::vector<Color>& textColors);
  bool selected_ = false;
};

}  // namespace ky
