/*
 * Builds the achievement list and keeps its stored progress up to date. OnStart prepares hints and
 * rows, grants what the saved clear count and time have earned, and settles the "new" mark.
 * Showing the list goes through UpdateLock, which runs OnStart first if needed and then unlocks
 * the earned rows. Each achievement's state is an integer saved under its name: above 0 is earned,
 * 1 and 2 still count as new, and 3 means the list has already shown it.
 */
#include "game/title/achiene_panel.h"

#include <algorithm>
#include <string>

#include "game/progress/achievement_grant.h"
#include "game/progress/achievements.h"
#include "game/story/zarn_localization_script.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"

namespace ky {

namespace {
std::string Localized(const std::string& key) { return key.empty() ? std::string() : ZarnLocalizationScript::GetText(key); }
}  // namespace

// Without `achievements` the started flag stays unset, so a later call can still do the work.
void AchienePanel::OnStart() {
  // Once, also when the list is shown before the panel's first frame.
  if (started_ || !achievements) return;
  started_ = true;
  // The order matters: rows copy the hints, so hints are cleared first, and UpdateNew reads the
  // stored states last, after the steps that may change them.
  HideHints();
  BuildRows();
  ClearCount();
  End();
  HighScore();
  UpdateNew();
}

bool AchienePanel::Earned(int row) const {
  const PrefsStore* prefs = engine().Service<PrefsStore>();
  if (!prefs || row < 0 || row >= static_cast<int>(achievements->_name.size())) return false;
  return prefs->GetInt(achievements->_name[row], 0) > 0;
}

// `endAchieveNumber` holds row numbers, and `k` is a place in that list. With nothing earned, the
// hints at places 1 to 4 are cleared; with only place 0 earned, those at 2 to 4. The texts are
// cleared in `achievements` itself, so refilling the rows later does not bring them back. A list
// shorter than five leaves every hint as it is.
void AchienePanel::HideHints() {
  if (endAchieveNumber.size() < 5) return;
  auto clear = [&](int k) {
    const int row = endAchieveNumber[k];
    if (row >= 0 && row < static_cast<int>(achievements->_hint.size())) achievements->_hint[row].clear();
  };
  // Each ending's hint waits for the ending before it on the way to it.
  if (Earned(endAchieveNumber[3])) return;
  clear(4);
  if (Earned(endAchieveNumber[1])) return;
  clear(2);
  clear(3);
  if (Earned(endAchieveNumber[0])) return;
  clear(1);
}

void AchienePanel::BuildRows() {
  if (!rowTemplate || !parentObject) return;
  for (int i = 0; i < static_cast<int>(achievements->_name.size()); ++i) {
    GameObject* copy = scene().Instantiate(*rowTemplate, parentObject);
    if (!copy) break;
    if (auto* rt = copy->GetComponent<RectTransform>()) {
      const int per = rowsPerColumn > 0 ? rowsPerColumn : 1;
      // With 5 rows per column and 2 columns per page, item 13 has place 3, so it sits in the
      // first column three steps down; item 7 is two steps down in the second column.
      const int k = i % RowsPerPage();  // the place on its page
      rt->anchoredPosition = rt->anchoredPosition + rowStep * static_cast<float>(k % per) +
                             columnStep * static_cast<float>(k / per);
    }
    copy->SetActive(true);
    Achieve* row = copy->GetComponent<Achieve>();
    // A null is stored too when the copy has no Achieve, so that index i still means achievement i
    // in both lists.
    rows_.push_back(row);
    copies_.push_back(copy);
    if (row) FillRow(*row, i);
  }
  ShowPage(0);
}

int AchienePanel::RowsPerPage() const {
  const int per = rowsPerColumn > 0 ? rowsPerColumn : 1;
  // Without a column limit the page size is so large that in practice every row falls on page 0.
  return columnsPerPage > 0 ? per * columnsPerPage : 1 << 20;
}

int AchienePanel::pageCount() const {
  const int n = achievements ? static_cast<int>(achievements->_name.size()) : 0;
  // Rounds up: 11 rows at 10 per page give 20 / 10 = 2 pages. An empty list still counts as one
  // page, which keeps the upper bound in ShowPage from going below 0.
  return std::max(1, (n + RowsPerPage() - 1) / RowsPerPage());
}

void AchienePanel::ShowPage(int p) {
  page_ = std::clamp(p, 0, pageCount() - 1);
  for (int i = 0; i < static_cast<int>(copies_.size()); ++i)
    if (copies_[i]) copies_[i]->SetActive(i / RowsPerPage() == page_);
  if (previousPage) previousPage->SetActive(page_ > 0);
  if (nextPage) nextPage->SetActive(page_ < pageCount() - 1);
}

void AchienePanel::FillRow(Achieve& row, int i) {
  const auto& a = *achievements;
  if (row._nameText) row._nameText->text = Localized(a._name[i]);
  if (row._conditionText && i < static_cast<int>(a._condition.size()))
    row._conditionText->text = Localized(a._condition[i]);
  // The hint text and the hint image exclude each other: the image stands in when the hint is
  // empty or the list has no entry for this row.
  const bool hasHint = i < static_cast<int>(a._hint.size()) && !a._hint[i].empty();
  if (row._hintText) {
    row._hintText->gameObject().SetActive(hasHint);
    if (hasHint) row._hintText->text = Localized(a._hint[i]);
  }
  if (row._hintImage) row._hintImage->SetActive(!hasHint);
}

void AchienePanel::OnLanguageChanged() {
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
    if (rows_[i]) FillRow(*rows_[i], i);
}

void AchienePanel::Grant(const char* name) { GrantAchievement(engine(), name); }

void AchienePanel::ClearCount() {
  const PrefsStore* prefs = engine().Service<PrefsStore>();
  const int c = prefs ? prefs->GetInt("Clear", 0) : 0;
  if (c <= 0) return;
  Grant("初めの一歩");
  if (c >= 10) Grant("オマエもすでに…");
}

void AchienePanel::End() {
  PrefsStore* prefs = engine().Service<PrefsStore>();
  if (!prefs) return;
  for (int row : endAchieveNumber) {
    if (row < 0 || row >= static_cast<int>(achievements->_name.size())) continue;
    const std::string& name = achievements->_name[row];
    // Lets only state 1 through and moves it to 2 before the call, so an ending already at 2 or 3
    // is passed over at later starts.
    if (prefs->GetInt(name, 0) != 1) continue;
    prefs->SetInt(name, 2);
    achievements->GetAchievement(name);
  }
}

void AchienePanel::HighScore() {
  const PrefsStore* prefs = engine().Service<PrefsStore>();
  const int t = prefs ? prefs->GetInt("ClearTime", 0) : 0;
  // 0 is no time recorded; a negative time is no time either.
  if (t <= 0 || t > 360) return;
  Grant("時間との戦い");
  if (t > 300) return;
  Grant("速さの極み");
  if (t > 240) return;
  Grant("疾風の如く");
  if (t <= 180) Grant("超速の使者");
}

void AchienePanel::UpdateNew() {
  const PrefsStore* prefs = engine().Service<PrefsStore>();
  if (!prefs || !achievements) return;
  for (const std::string& name : achievements->_name) {
    const int s = prefs->GetInt(name, 0);
    // One achievement still counted as new is enough to leave the mark alone. This method only
    // hides the mark and never shows it.
    if (s == 1 || s == 2) return;
  }
  if (_new) _new->SetActive(false);
}

void AchienePanel::UpdateLock() {
  // The rows are created in OnStart, so without this call a list opened before the first frame
  // would have nothing to unlock.
  OnStart();
  PrefsStore* prefs = engine().Service<PrefsStore>();
  if (!prefs || !achievements) return;
  for (int i = 0; i < static_cast<int>(rows_.size()) && i < static_cast<int>(achievements->_name.size()); ++i) {
    Achieve* row = rows_[i];
    if (!row) continue;
    const std::string& name = achievements->_name[i];
    const int s = prefs->GetInt(name, 0);
    if (s <= 0) continue;
    if (row->_lock.size() > 0 && row->_lock[0]) row->_lock[0]->SetActive(false);
    if (row->_lock.size() > 1 && row->_lock[1]) row->_lock[1]->SetActive(true);
    // The badge lasts for one showing: a row at 1 or 2 keeps it now and is stored as 3, and the
    // next call hides it.
    if (s == 3) {
      if (row->_new) row->_new->SetActive(false);
    } else {
      prefs->SetInt(name, 3);
    }
  }
}

}  // namespace ky
