// What a clear writes: the clear count and the ending that will be told.
#include <gtest/gtest.h>

#include "game/ending/game_clear.h"

namespace ky {
namespace {

struct Case {
  int clear, difficulty, trueEnd;  // stored before the clear
  int newClear, end;               // written by it
};

TEST(ClearRule, CountAndEndingFromTheStore) {
  const Case cases[] = {
      {0, 1, 0, 1, 0},   // first clear: END1
      {0, 0, 0, 1, 0},   // on any level
      {1, 1, 0, 2, 1},   // second: END2
      {2, 1, 0, 3, 2},   // third: the route with the choices
      {9, 0, 0, 10, 2},  // and every later one
      {0, 2, 0, 1, 0},   // hard, TRUE END not seen: the count decides
      {5, 2, 1, 6, 3},   // hard after TRUE END: the HAPPY END route
      {0, 2, 1, 1, 3},   // whatever the count
      {5, 1, 1, 6, 2},   // the same player on the middle level
      {5, 0, 3, 6, 2},   // or the easiest, whatever state the title key is in
      {5, 2, 3, 6, 3},   // a title key moved on by the achievement list still counts as seen
  };
  for (const Case& c : cases) {
    const ClearOutcome o = ClearRule(c.clear, c.difficulty, c.trueEnd);
    EXPECT_EQ(o.clear, c.newClear) << c.clear << "/" << c.difficulty << "/" << c.trueEnd;
    EXPECT_EQ(o.end, c.end) << c.clear << "/" << c.difficulty << "/" << c.trueEnd;
  }
}

}  // namespace
}  // namespace ky
