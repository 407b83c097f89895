/*
 * Checks the title's achievement list and the grants made when the title opens. A test writes
 * saved values, opens the title and then reads the rows, the badge or the queue of names to
 * announce, so those values have to be in place before OpenTitle. The popup's table is the shared
 * reference: its order gives the row numbers in the list, and the queue holds indices into it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "game/progress/achievements.h"
#include "game/title/achiene_panel.h"
#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"
#include "title_scene_fixture.h"

namespace ky::test {
namespace {

const char* const kEnds[] = {"END1 初めての脱出", "END2 変わりゆく運命", "END3 視線を逸らして", "TRUE END 永遠の化身",
                             "HAPPY END 夢から目覚める"};

class AchievementList : public TitleSceneTest {
 protected:
  Achievements& table() { return Get<Achievements>("PopupCanvas/Popup"); }
  AchienePanel& panel() { return Get<AchienePanel>("AchievementList"); }
  // The names queued for announcement, in order.
  std::vector<std::string> Announced() {
    std::vector<std::string> out;
    for (int i : table().queue()) out.push_back(table()._name[i]);
    return out;
  }
  // Finds the table index, which is also the child index in the list. An unknown name fails the
  // test and gives -1, which is no child index, so RowOf needs a name the table holds.
  int Row(const std::string& name) {
    const auto& names = table()._name;
    for (int i = 0; i < static_cast<int>(names.size()); ++i)
      if (names[i] == name) return i;
    ADD_FAILURE() << name;
    return -1;
  }
  GameObject& RowObject(int i) { return *Obj("UI/Achievements/List").child(static_cast<std::size_t>(i)); }
  Achieve& RowOf(const std::string& name) { return *RowObject(Row(name)).GetComponent<Achieve>(); }
  // 0 stands for a name never stored. The tests below use 1 for just earned, 2 for an ending
  // already announced and 3 for one already seen in the list.
  int State(const std::string& name) { return prefs().GetInt(name, 0); }
  void ShowList() {
    Press("UI/Main/Achievements");
    Frames(1);
  }
};

TEST_F(AchievementList, TheListHoldsEveryAchievementOfTheTableInOrderWithItsTexts) {
  OpenTitle();
  ASSERT_EQ(table()._name.size(), 20u);
  ASSERT_EQ(Obj("UI/Achievements/List").childCount(), 20u);
  EXPECT_EQ(RowOf("投石に怯む怪物")._nameText->text, Localized("投石に怯む怪物"));
  EXPECT_EQ(RowOf("深層の旅人")._conditionText->text, Localized("カセットを全て集める"));
  // Every row has its own place on its page, and is shown with its page
  // only: eight to a page at a size a phone reads, the page controls shown
  // where there is a page to turn to.
  ShowList();
  auto& panel = *Obj("AchievementList").GetComponent<AchienePanel>();
  // 20 rows at eight to a page make three pages of 8, 8 and 4.
  ASSERT_EQ(panel.pageCount(), 3);
  // Keyed by page and position, because the same position may recur on another page. Two rows at
  // one place on a page would share a key and leave fewer than 20 entries.
  std::map<std::tuple<int, float, float>, int> places;
  for (int page = 0; page < 3; ++page) {
    EXPECT_EQ(Obj("UI/Achievements/PreviousPage").activeSelf(), page > 0) << page;
    EXPECT_EQ(Obj("UI/Achievements/NextPage").activeSelf(), page < 2) << page;
    for (int i = 0; i < 20; ++i) {
      EXPECT_EQ(RowObject(i).activeSelf(), i / 8 == page) << "row " << i << " on page " << page;
      auto* rt = RowObject(i).GetComponent<RectTransform>();
      if (i / 8 == page) ++places[{page, rt->anchoredPosition.x, rt->anchoredPosition.y}];
    }
    // Stops turning at page 2, so the last page is still shown for the checks after the loop.
    if (page < 2) Press("UI/Achievements/NextPage");
  }
  EXPECT_EQ(places.size(), 20u);
  panel.NextPage();  // past the last page: stays
  EXPECT_EQ(panel.page(), 2);
  Press("UI/Achievements/PreviousPage");
  EXPECT_EQ(panel.page(), 1);
}

struct Progress {
  int clears;
  int clearTime;
  std::vector<std::string> granted;  // in announcement order
};
void PrintTo(const Progress& p, std::ostream* os) { *os << "clears " << p.clears << ", best time " << p.clearTime; }
class TitleGrants : public AchievementList, public ::testing::WithParamInterface<Progress> {};

TEST_P(TitleGrants, TheVisitGrantsWhatTheClearsAndTheBestTimeEarnedInOrder) {
  const Progress& p = GetParam();
  prefs().SetInt("Clear", p.clears);
  prefs().SetInt("ClearTime", p.clearTime);
  OpenTitle();
  EXPECT_EQ(Announced(), p.granted);
  for (const auto& name : p.granted) EXPECT_EQ(State(name), 1) << name;
  // A second visit has nothing more to announce.
  OpenTitle();
  EXPECT_TRUE(Announced().empty());
}

// The cases sit on both sides of the limits: 9 clears miss オマエもすでに… and 10 earn it; a time of 361
// earns nothing and 360 earns 時間との戦い. The times 241, 181 and 170 each add one more name, after the
// names for clears. A time of 0 or -5 earns no time award, low as it is.
INSTANTIATE_TEST_SUITE_P(
    Table, TitleGrants,
    ::testing::Values(Progress{0, 0, {}}, Progress{1, 0, {"初めの一歩"}}, Progress{1, 361, {"初めの一歩"}},
                      Progress{9, 360, {"初めの一歩", "時間との戦い"}},
                      Progress{10, 301, {"初めの一歩", "オマエもすでに…", "時間との戦い"}},
                      Progress{2, 241, {"初めの一歩", "時間との戦い", "速さの極み"}},
                      Progress{2, 181, {"初めの一歩", "時間との戦い", "速さの極み", "疾風の如く"}},
                      Progress{3, 170, {"初めの一歩", "時間との戦い", "速さの極み", "疾風の如く", "超速の使者"}},
                      Progress{1, -5, {"初めの一歩"}}));

TEST_F(AchievementList, EndingsWrittenSilentlyAreAnnouncedOnceOnTheNextVisit) {
  prefs().SetInt("Clear", 2);
  // Two clears would earn this name on the visit, so it is stored as seen to keep it out of the
  // queue.
  prefs().SetInt("初めの一歩", 3);
  prefs().SetInt(kEnds[0], 3);  // seen long ago
  prefs().SetInt(kEnds[1], 1);  // just reached
  prefs().SetInt(kEnds[2], 2);  // announced already
  OpenTitle();
  // Of the three stored states only 1 is queued, and queueing moves it to 2, which is why the
  // second visit finds nothing.
  EXPECT_EQ(Announced(), std::vector<std::string>{kEnds[1]});
  EXPECT_EQ(State(kEnds[0]), 3);
  EXPECT_EQ(State(kEnds[1]), 2);
  EXPECT_EQ(State(kEnds[2]), 2);
  OpenTitle();
  EXPECT_TRUE(Announced().empty());
}

struct HintCase {
  std::vector<int> earned;     // ending numbers 0..4 earned
  std::vector<bool> hintShown;  // per ending
};
void PrintTo(const HintCase& c, std::ostream* os) {
  *os << "earned";
  for (int e : c.earned) *os << " " << e;
}
class EndingHints : public AchievementList, public ::testing::WithParamInterface<HintCase> {};

TEST_P(EndingHints, AnEndingsHintWaitsForTheEndingBeforeIt) {
  for (int e : GetParam().earned) prefs().SetInt(kEnds[e], 3);
  OpenTitle();
  for (int e = 0; e < 5; ++e) {
    Achieve& row = RowOf(kEnds[e]);
    EXPECT_EQ(row._hintText->gameObject().activeSelf(), GetParam().hintShown[e]) << kEnds[e];
    EXPECT_EQ(row._hintImage->activeSelf(), !GetParam().hintShown[e]) << kEnds[e];
  }
}

// Ending 1 opens hints 2 and 3 together, so earning 2 as well changes nothing. Ending 3 alone
// opens all five hints, even those whose earlier endings were not earned.
INSTANTIATE_TEST_SUITE_P(Chain, EndingHints,
                         ::testing::Values(HintCase{{}, {true, false, false, false, false}},
                                           HintCase{{0}, {true, true, false, false, false}},
                                           HintCase{{0, 1}, {true, true, true, true, false}},
                                           HintCase{{0, 1, 2}, {true, true, true, true, false}},
                                           HintCase{{3}, {true, true, true, true, true}}));

TEST_F(AchievementList, ANewMarkIsSeenOnceAndTheBadgeGoesWhenNothingIsNew) {
  prefs().SetInt("安心の光", 1);
  OpenTitle();
  EXPECT_TRUE(Shown("UI/Main/Achievements/New"));
  ShowList();
  Achieve& light = RowOf("安心の光");
  EXPECT_FALSE(light._lock[0]->activeSelf());
  EXPECT_TRUE(light._lock[1]->activeSelf());
  EXPECT_TRUE(light._new->activeSelf()) << "the first showing keeps the mark";
  // The showing stores 3 at once while the mark stays up, so it is the next visit that finds
  // nothing new and drops both the mark and the badge.
  EXPECT_EQ(State("安心の光"), 3);
  Achieve& stone = RowOf("投石に怯む怪物");
  EXPECT_TRUE(stone._lock[0]->activeSelf()) << "not earned: locked";

  OpenTitle();  // the next visit
  EXPECT_FALSE(Shown("UI/Main/Achievements/New"));
  ShowList();
  EXPECT_FALSE(RowOf("安心の光")._new->activeSelf());
}

TEST_F(AchievementList, EveryGrantOfPlayIsAnnouncedByTheGamesPopup) {
  ASSERT_TRUE(engine.LoadScene("MainScene").ok());
  auto* popup = engine.scene()->Find("AchievementCanvas/Popup")->GetComponent<Achievements>();
  ASSERT_NE(popup, nullptr);
  std::vector<std::string> title;
  OpenTitle();
  // A copy, because the title scene's table does not outlast the next LoadScene. The popup is
  // looked up again after that load for the same reason.
  title = table()._name;
  EXPECT_EQ(title.size(), 20u);
  ASSERT_TRUE(engine.LoadScene("MainScene").ok());
  popup = engine.scene()->Find("AchievementCanvas/Popup")->GetComponent<Achievements>();
  for (const char* name : {"限界を越えて", "投石に怯む怪物", "安心の光", "追跡者の影", "息を潜めて", "諦めぬ者"}) {
    const auto& names = popup->_name;
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  }
  EXPECT_EQ(popup->_name, title) << "both scenes hold the same table";
}

}  // namespace
}  // namespace ky::test
