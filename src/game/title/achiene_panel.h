// The title screen's achievement list. When it starts it builds one row per
// achievement of the table, hides the hints of endings whose way is not yet
// open (each ending's hint shows once the ending before it is earned), then
// grants what the saved progress has earned since the last visit: the clear
// counts, the endings (announced here, as the endings themselves write them
// silently) and the clear times, in that order.
//
// Achievement states: 0 not earned, 1 earned, 2 an ending announced here,
// 3 seen in the list. Rows of states 1 and 2 carry a "new" mark; showing the
// list (UpdateLock) moves them to 3, so each mark is seen once.
#pragma once
#include <vector>

#include "game/title/settings.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace ky {

class Achievements;
class GameObject;
class Text;

// One row of the list.
class Achieve : public Component {
 public:
  std::vector<GameObject*> _lock{nullptr, nullptr};  // 0: not earned, 1: earned
  Text* _nameText = nullptr;
  Text* _hintText = nullptr;
  Text* _conditionText = nullptr;
  GameObject* _hintImage = nullptr;  // shown instead of a hint the row does not have
  GameObject* _new = nullptr;        // the row's "new" mark
};

class AchienePanel : public Component, public LanguageListener {
 public:
  // Scene-set values.
  GameObject* rowTemplate = nullptr;  // a hidden row carrying an Achieve
  Achievements* achievements = nullptr;
  GameObject* parentObject = nullptr;  // the rows' container: the rows, in table order
  GameObject* _new = nullptr;          // the "new" badge of the list's button
  std::vector<int> endAchieveNumber;   // table rows of END1, END2, END3, TRUE END, HAPPY END
  // Where row i goes: the template's place, moved by rowStep per row and by
  // columnStep per column of rowsPerColumn rows.
  Vec2 rowStep{0, -80};
  Vec2 columnStep{900, 0};
  int rowsPerColumn = 10;
  // Rows at a size a phone can read do not all fit one screen: with
  // columnsPerPage set, the list shows that many columns at a time and the
  // page controls turn the pages (each hidden where there is no page to go to).
  int columnsPerPage = 0;  // 0: every row on one page
  GameObject* previousPage = nullptr;
  GameObject* nextPage = nullptr;

  // Bound to the page controls.
  void PreviousPage() { ShowPage(page_ - 1); }
  void NextPage() { ShowPage(page_ + 1); }
  int page() const { return page_; }
  int pageCount() const;

  // Refreshes the rows' faces and marks earned achievements as seen; the
  // scene calls it when the list is shown.
  void UpdateLock();
  // Hides the list button's badge when nothing is new.
  void UpdateNew();
  // Title-time grants.
  void ClearCount();
  void End();
  void HighScore();

  void OnStart() override;
  void OnLanguageChanged() override;

 private:
  void HideHints();
  void BuildRows();
  void ShowPage(int p);
  int RowsPerPage() const;
  void FillRow(Achieve& row, int i);
  void Grant(const char* name);
  bool Earned(int row) const;
  std::vector<Achieve*> rows_;
  std::vector<GameObject*> copies_;
  bool started_ = false;
  int page_ = 0;
};

}  // namespace ky
