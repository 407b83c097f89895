/*
 * Finds the Text widget a box types into and clears the box between lines.
 */
#include "game/story/typewriter_box.h"

#include "platform/core/game_object.h"
#include "platform/ui/ui_text.h"

namespace ky {

ky::Text* TypewriterBox::widget() const { return gameObject().GetComponent<ky::Text>(); }

void TypewriterBox::BackText() {
  CancelCall("WriteText");
  for (GameObject* b : backButton)
    if (b) b->SetActive(false);
  textString.clear();
  chars_.clear();
  displayText.clear();
  // Typing resumes from this position, so a leftover value would skip the start of the next line.
  textCharNumber = 0;
  if (ky::Text* t = widget()) t->text.clear();
  image->SetActive(false);
}

}  // namespace ky
