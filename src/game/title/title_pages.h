// The title screen's pages (the main page, the levels, the achievements, the
// settings): one is shown at a time. The page buttons bind Show(n) with
// whatever the page needs refreshed when it opens.
#pragma once
#include <vector>

#include "platform/core/component.h"

namespace ky {

class GameObject;

class TitlePages : public Component {
 public:
  std::vector<GameObject*> pages;    // scene-set; page 0 is the main page
  std::vector<GameObject*> objects;  // scene-set; shown on request (the start's blackout)

  // Shows page n and hides the others (a number without a page shows page 0).
  void Show(int n);
  // Shows objects[n] (over whatever page is shown).
  void Reveal(int n);
  int current() const { return current_; }

 private:
  int current_ = 0;
};

}  // namespace ky
