// The creature's patrol: which of the facility's seven rooms the player is
// in, judged against six boundary markers, and which waypoint of the
// 23-point graph comes next at each one reached.
#pragma once
#include <array>

#include "platform/core/math.h"

namespace ky {

class Random;

inline constexpr int kWaypointCount = 23;
inline constexpr int kRoomMarkerCount = 6;

// The player's room, 0-6, from their horizontal position and the room
// markers' positions (only x and z are read). The first rule that matches wins.
int PlayerRoom(Vec3 player, const std::array<Vec3, kRoomMarkerCount>& markers);

struct NextPointChoice {
  // The waypoint to head for, or -1 when the creature does not walk on.
  int next = -1;
  // Set when the creature must lose itself and warp to `warpPoint` instead.
  bool lost = false;
  int warpPoint = -1;
};

// The next waypoint after reaching `reached`, having come from `from`, with
// the player in room `room` and `toPlayer` = player position - reached
// waypoint's position. A waypoint outside 0-22 gives next = -1 and no warp.
NextPointChoice NextPoint(int reached, int from, int room, Vec3 toPlayer, Random& random);

}  // namespace ky
