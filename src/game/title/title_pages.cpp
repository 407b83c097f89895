#include "game/title/title_pages.h"

#include "platform/core/game_object.h"

namespace ky {

void TitlePages::Show(int n) {
  if (n < 0 || n >= static_cast<int>(pages.size())) n = 0;
  current_ = n;
  // Hide first, so a page's controls never overlap the next page's for a frame.
  for (int i = 0; i < static_cast<int>(pages.size()); ++i)
    if (pages[i] && i != n) pages[i]->SetActive(false);
  if (n < static_cast<int>(pages.size()) && pages[n]) pages[n]->SetActive(true);
}

void TitlePages::Reveal(int n) {
  if (n >= 0 && n < static_cast<int>(objects.size()) && objects[n]) objects[n]->SetActive(true);
}

}  // namespace ky
