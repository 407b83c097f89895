#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "game/creature/patrol_graph.h"
#include "platform/core/random.h"

namespace ky {
namespace {

// The corridors of the facility: every move must follow one.
const std::set<std::pair<int, int>> kEdges = {
    {0, 7},   {1, 21},  {2, 6},   {3, 7},   {3, 10},  {3, 18},  {4, 7},   {4, 9},   {4, 15},
    {5, 10},  {5, 11},  {5, 13},  {6, 8},   {6, 9},   {8, 14},  {8, 17},  {9, 10},  {11, 12},
    {11, 20}, {12, 13}, {12, 14}, {12, 22}, {15, 16}, {16, 17}, {18, 19}, {19, 20}, {21, 22}};

bool IsEdge(int a, int b) { return kEdges.count({std::min(a, b), std::max(a, b)}) > 0; }

const Vec3 kVecs[] = {{1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1}};

TEST(NextPoint, EveryMoveFollowsACorridorAndNeverTurnsBackWhileAnotherWayIsOpen) {
  Random random(1);
  for (int p = 0; p < kWaypointCount; ++p)
    for (int q = 0; q < kWaypointCount; ++q)
      for (int room = 0; room <= 6; ++room)
        for (Vec3 v : kVecs) {
          NextPointChoice c = NextPoint(p, q, room, v, random);
          SCOPED_TRACE(testing::Message() << "P=" << p << " Q=" << q << " R=" << room);
          if (c.lost) {
            EXPECT_EQ(p, 2);
            continue;
          }
          ASSERT_GE(c.next, 0);
          EXPECT_TRUE(IsEdge(p, c.next)) << "to " << c.next;
          // Dead ends (0, 1, 2) and the fixed room-0 rule at 12 may go back.
          bool mayReturn = p <= 2 || (p == 12 && room == 0);
          if (IsEdge(p, q) && !mayReturn) {
            EXPECT_NE(c.next, q);
          }
        }
}

struct Case {
  int p, q, room;
  Vec3 vec;
  int next;
};

TEST(NextPoint, HubsChooseByRoomOrSide) {
  const Case cases[] = {
      // 3: rooms 2/6 prefer 10, room 4 prefers 7, else 18.
      {3, 7, 2, {}, 10},   {3, 10, 6, {}, 18},  {3, 18, 4, {}, 7},   {3, 7, 4, {}, 18},
      {3, 18, 1, {}, 10},  {3, 7, 1, {}, 18},   {3, 10, 4, {}, 7},
      // 4: room 6 prefers 9; rooms 0/2/4 prefer 15; else 7.
      {4, 7, 6, {}, 9},    {4, 9, 6, {}, 15},   {4, 7, 0, {}, 15},   {4, 15, 2, {}, 9},
      {4, 9, 3, {}, 7},    {4, 7, 5, {}, 15},
      // 5: room 5 prefers 13; rooms 2/6 prefer 10; else 11.
      {5, 10, 5, {}, 13},  {5, 13, 5, {}, 11},  {5, 11, 2, {}, 10},  {5, 10, 6, {}, 11},
      {5, 13, 0, {}, 11},  {5, 11, 0, {}, 13},
      // 6: room 2 prefers 2; rooms 5/6 prefer 9; else 8.
      {6, 8, 2, {}, 2},    {6, 2, 2, {}, 8},    {6, 8, 5, {}, 9},    {6, 9, 6, {}, 8},
      {6, 9, 0, {}, 8},    {6, 8, 0, {}, 9},
      // 7: by the side of the point the player stands on.
      {7, 0, 1, {1, 0, 0}, 3},   {7, 3, 1, {1, 0, 0}, 4},  {7, 0, 1, {-1, 0, 0}, 4},
      {7, 4, 1, {-1, 0, 0}, 3},  {7, 0, 1, {0, 0, 0}, 4},
      // 8: rooms 3/4 prefer 17; rooms 2/6 prefer 6; else 14.
      {8, 6, 3, {}, 17},   {8, 17, 4, {}, 6},   {8, 17, 2, {}, 6},   {8, 6, 6, {}, 17},
      {8, 6, 0, {}, 14},   {8, 14, 0, {}, 17},
      // 9: room 4 prefers 4; player at negative x prefers 6; else 10.
      {9, 10, 4, {}, 4},   {9, 4, 4, {}, 6},    {9, 10, 1, {-1, 0, 0}, 6},  {9, 6, 1, {-1, 0, 0}, 4},
      {9, 6, 1, {1, 0, 0}, 10},  {9, 10, 1, {1, 0, 0}, 4},
      // 10: room 3 prefers 3; negative x prefers 9; else 5.
      {10, 9, 3, {}, 3},   {10, 3, 3, {}, 5},   {10, 3, 1, {-1, 0, 0}, 9},  {10, 9, 1, {-1, 0, 0}, 3},
      {10, 9, 1, {1, 0, 0}, 5},  {10, 5, 1, {1, 0, 0}, 3},
      // 11: rooms 3/4 prefer 20; negative z prefers 12; else 5.
      {11, 5, 3, {}, 20},  {11, 20, 4, {}, 5},  {11, 5, 1, {0, 0, -1}, 12}, {11, 12, 1, {0, 0, -1}, 5},
      {11, 12, 1, {0, 0, 1}, 5}, {11, 5, 1, {0, 0, 1}, 12},
      // 12: room 1 prefers 22; room 5 prefers 13; room 0 always 14; else 11.
      {12, 11, 1, {}, 22}, {12, 22, 1, {}, 14}, {12, 11, 5, {}, 13}, {12, 13, 5, {}, 11},
      {12, 14, 0, {}, 14}, {12, 13, 0, {}, 14}, {12, 13, 3, {}, 11}, {12, 11, 3, {}, 13},
      // Two-way points carry on along the corridor.
      {13, 12, 0, {}, 5},  {13, 5, 0, {}, 12},  {18, 3, 0, {}, 19},  {22, 21, 0, {}, 12},
      {0, 7, 3, {}, 7},    {1, 21, 0, {}, 21},  {2, 6, 3, {}, 6},
  };
  Random random(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "P=" << c.p << " Q=" << c.q << " R=" << c.room);
    NextPointChoice n = NextPoint(c.p, c.q, c.room, c.vec, random);
    EXPECT_FALSE(n.lost);
    EXPECT_EQ(n.next, c.next);
  }
}

TEST(NextPoint, PointTwoWithThePlayerInRoomTwoWarpsToAnotherRoomPoint) {
  Random random(7);
  std::set<int> seen;
  for (int i = 0; i < 400; ++i) {
    NextPointChoice c = NextPoint(2, 6, 2, {}, random);
    ASSERT_TRUE(c.lost);
    EXPECT_EQ(c.next, -1) << "destination and origin stay as they were";
    seen.insert(c.warpPoint);
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 3, 5}));
}

TEST(NextPoint, OutOfRangePointChangesNothing) {
  Random random(1);
  for (int p : {-1, 23, 100}) {
    NextPointChoice c = NextPoint(p, 0, 0, {}, random);
    EXPECT_EQ(c.next, -1);
    EXPECT_FALSE(c.lost);
  }
}

TEST(PlayerRoom, RulesAroundTheSixMarkers) {
  // Markers of a plausible layout: P0 bounds room 1 (east, south), P1 room 2
  // (west, south), P2 room 5 (east, north), P3/P5 room 3, P4/P5 room 4.
  const std::array<Vec3, 6> m = {Vec3{10, 0, -10}, Vec3{-10, 0, -10}, Vec3{10, 0, 10},
                                 Vec3{5, 0, 5},    Vec3{-5, 0, 5},    Vec3{0, 0, 0}};
  struct C {
    Vec3 p;
    int room;
  } cases[] = {
      {{12, 0, -12}, 1}, {{10, 0, -10}, 1},  // on the marker counts
      {{-12, 0, -12}, 2}, {{12, 0, 12}, 5},  {{2, 0, 2}, 3},   {{5, 0, 5}, 3},
      {{-2, 0, 2}, 4},    {{0, 0, 2}, 3},    // the shared edge x = P5.x goes to room 3 (tried first)
      {{-2, 0, 7}, 6},    {{8, 0, 7}, 6},    {{0, 0, -5}, 0},  {{0, 0, -0.01f}, 0},
      {{12, 5, -12}, 1},  // height is ignored
  };
  for (const C& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.z);
    EXPECT_EQ(PlayerRoom(c.p, m), c.room);
  }
}

}  // namespace
}  // namespace ky
