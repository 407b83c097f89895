/*
 * Recolours a button for its normal, pressed and selected states, and keeps the selection single
 * by having the clicked member deselect the others. Images or texts beyond the end of a colour
 * list keep their current colour.
 */
#include "game/title/button_manager.h"

#include "platform/ui/graphic.h"
#include "platform/ui/ui_text.h"

namespace ky {

void ButtonManager::Apply(const std::vector<Color>& imageColors, const std::vector<Color>& textColors) {
  for (std::size_t i = 0; i < images.size() && i < imageColors.size(); ++i)
    if (images[i]) images[i]->color = imageColors[i];
  for (std::size_t i = 0; i < texts.size() && i < textColors.size(); ++i)
    if (texts[i]) texts[i]->color = textColors[i];
}

void ButtonManager::PointerDown() {
  if (selected_) return;
  Apply(pressedImageColors, pressedTextColors);
}

void ButtonManager::PointerClick() {
  selected_ = true;
  for (ButtonManager* other : buttons)
    if (other && other != this) other->Deselect();
  Apply(selectedImageColors, selectedTextColors);
}

void ButtonManager::Deselect() {
  selected_ = false;
  Apply(normalImageColors, normalTextColors);
}

void ButtonManager::PointerExit() {
  // A click sets selected_, so an exit after it leaves the selected colours.
  if (!selected_) Deselect();
}

}  // namespace ky
