// Pointers: the mouse (one pointer, id kMousePointer) and each finger on a
// touch screen (ids 0, 1, 2, ... in the order fingers land, a lifted
// finger's id free for the next). Positions are screen pixels, origin
// bottom-left, y up. The UI's event system turns these into its pointer
// events (down, drag, up, click, ...).
#pragma once
#include <functional>

#include "platform/core/math.h"

namespace ky {

inline constexpr int kMousePointer = -1;

struct PointerEvent {
  enum class Type { Down, Move, Up };
  Type type = Type::Down;
  int pointerId = kMousePointer;
  Vec2 position{0};
  Vec2 delta{0};          // movement since the pointer's last event
  bool pressed = false;   // the pointer is down (a mouse also moves while up)
  bool touch = false;     // a finger rather than the mouse
};

using PointerSink = std::function<void(const PointerEvent&)>;

}  // namespace ky
