#include "game/creature/patrol_graph.h"

#include "platform/core/random.h"

namespace ky {

int PlayerRoom(Vec3 p, const std::array<Vec3, kRoomMarkerCount>& m) {
  const float x = p.x, z = p.z;
  if (x >= m[0].x && z <= m[0].z) return 1;
  if (x <= m[1].x && z <= m[1].z) return 2;
  if (x >= m[2].x && z >= m[2].z) return 5;
  if (m[5].x <= x && x <= m[3].x && m[5].z <= z && z <= m[3].z) return 3;
  if (m[4].x <= x && x <= m[5].x && m[5].z <= z && z <= m[4].z) return 4;
  if (z >= m[5].z) return 6;
  return 0;
}

namespace {

// One "condition: A, else B" clause of a waypoint's rule. Without `b` the
// creature goes to `a` even if it came from there.
struct Clause {
  enum When { Always, InRooms, VecXAbove0, VecXBelow0, VecZBelow0 } when = Always;
  unsigned rooms = 0;  // bit r set: room r matches (InRooms)
  int a = -1;
  int b = -1;
};

constexpr unsigned Rooms(std::initializer_list<int> rs) {
  unsigned m = 0;
  for (int r : rs) m |= 1u << r;
  return m;
}

struct Rule {
  Clause clauses[4];
  int count;
};

using C = Clause;
// Clauses are tried left to right; the last of each row always matches.
const Rule kRules[kWaypointCount] = {
    /* 0 */ {{{C::Always, 0, 7}}, 1},
    /* 1 */ {{{C::Always, 0, 21}}, 1},
    /* 2 */ {{{C::Always, 0, 6}}, 1},  // the room-2 warp is handled before the table
    /* 3 */ {{{C::InRooms, Rooms({2, 6}), 10, 18}, {C::InRooms, Rooms({4}), 7, 18}, {C::Always, 0, 18, 10}}, 3},
    /* 4 */ {{{C::InRooms, Rooms({6}), 9, 15}, {C::InRooms, Rooms({0, 2, 4}), 15, 9}, {C::Always, 0, 7, 15}}, 3},
    /* 5 */ {{{C::InRooms, Rooms({5}), 13, 11}, {C::InRooms, Rooms({2, 6}), 10, 11}, {C::Always, 0, 11, 13}}, 3},
    /* 6 */ {{{C::InRooms, Rooms({2}), 2, 8}, {C::InRooms, Rooms({5, 6}), 9, 8}, {C::Always, 0, 8, 9}}, 3},
    /* 7 */ {{{C::VecXAbove0, 0, 3, 4}, {C::Always, 0, 4, 3}}, 2},
    /* 8 */ {{{C::InRooms, Rooms({3, 4}), 17, 6}, {C::InRooms, Rooms({2, 6}), 6, 17}, {C::Always, 0, 14, 17}}, 3},
    /* 9 */ {{{C::InRooms, Rooms({4}), 4, 6}, {C::VecXBelow0, 0, 6, 4}, {C::Always, 0, 10, 4}}, 3},
    /* 10 */ {{{C::InRooms, Rooms({3}), 3, 5}, {C::VecXBelow0, 0, 9, 3}, {C::Always, 0, 5, 3}}, 3},
    /* 11 */ {{{C::InRooms, Rooms({3, 4}), 20, 5}, {C::VecZBelow0, 0, 12, 5}, {C::Always, 0, 5, 12}}, 3},
    /* 12 */
    {{{C::InRooms, Rooms({1}), 22, 14}, {C::InRooms, Rooms({5}), 13, 11}, {C::InRooms, Rooms({0}), 14}, {C::Always, 0, 11, 13}},
     4},
    /* 13 */ {{{C::Always, 0, 5, 12}}, 1},
    /* 14 */ {{{C::Always, 0, 8, 12}}, 1},
    /* 15 */ {{{C::Always, 0, 4, 16}}, 1},
    /* 16 */ {{{C::Always, 0, 15, 17}}, 1},
    /* 17 */ {{{C::Always, 0, 16, 8}}, 1},
    /* 18 */ {{{C::Always, 0, 3, 19}}, 1},
    /* 19 */ {{{C::Always, 0, 18, 20}}, 1},
    /* 20 */ {{{C::Always, 0, 19, 11}}, 1},
    /* 21 */ {{{C::Always, 0, 1, 22}}, 1},
    /* 22 */ {{{C::Always, 0, 12, 21}}, 1},
};

bool Matches(const Clause& c, int room, Vec3 v) {
  switch (c.when) {
    case Clause::Always: return true;
    case Clause::InRooms: return room >= 0 && room < 32 && (c.rooms >> room) & 1u;
    case Clause::VecXAbove0: return v.x > 0;
    case Clause::VecXBelow0: return v.x < 0;
    case Clause::VecZBelow0: return v.z < 0;
  }
  return false;
}

}  // namespace

NextPointChoice NextPoint(int reached, int from, int room, Vec3 toPlayer, Random& random) {
  NextPointChoice out;
  if (reached < 0 || reached >= kWaypointCount) return out;
  if (reached == 2 && room == 2) {
    // The creature never walks into the player's room 2 on patrol: it loses
    // itself and warps to one of the other room points.
    int w = random.Range(0, 4);
    out.lost = true;
    out.warpPoint = w == 2 ? 5 : w;
    return out;
  }
  const Rule& rule = kRules[reached];
  for (int i = 0; i < rule.count; ++i) {
    const Clause& c = rule.clauses[i];
    if (!Matches(c, room, toPlayer)) continue;
    out.next = (c.b >= 0 && from == c.a) ? c.b : c.a;
    return out;
  }
  return out;
}

}  // namespace ky
