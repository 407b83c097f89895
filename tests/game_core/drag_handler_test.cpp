/*
 * Sends pointer events to a screen area and checks which begin, drag and end events the handler
 * passes on to its listeners. Start subscribes to the three events, Note turns each into a short
 * string, and Take returns the strings and empties the list, so a check sees only what came since
 * the last Take. The relay carries one drag at a time: a second begin pauses it, and what restarts
 * it depends on whether a finger is still down.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/drag_handler.h"
#include "game_fixture.h"

namespace ky::test {
namespace {

class DragHandlerTest : public GameTest {
 protected:
  // Called by each test instead of from SetUp, so that a test can change the screen size before
  // the scene is loaded.
  void Start() {
    Load("drag");
    Frames(1);
    DragHandler& h = relay();
    h.OnBeginDragEvent.Add([this](const PointerEventData& e) { Note("begin", e); });
    h.OnDragEvent.Add([this](const PointerEventData& e) { Note("drag", e); });
    h.OnEndDragEvent.Add([this](const PointerEventData& e) { Note("end", e); });
  }
  DragHandler& relay() { return Get<DragHandler>("UI/Look/Area"); }
  void Note(const char* what, const PointerEventData& e) {
    // An entry reads like "drag:0@1230": kind, pointer id, then x cut to a whole number. The y
    // position is not recorded.
    seen.push_back(std::string(what) + ":" + std::to_string(e.pointerId) + "@" +
                   std::to_string(static_cast<int>(e.position.x)));
  }
  std::vector<std::string> Take() { return std::exchange(seen, {}); }
  std::vector<std::string> seen;
};

using Events = std::vector<std::string>;

TEST_F(DragHandlerTest, RelaysOneFingersDrag) {
  Start();
  events().PointerDown(0, {1200, 500});
  events().PointerMove(0, {1230, 500});
  events().PointerMove(0, {1260, 500});
  events().PointerUp(0, {1260, 500});
  // The press alone relays nothing. The first move yields both a begin and a drag at 1230, and
  // later moves yield a drag only.
  EXPECT_EQ(Take(), (Events{"begin:0@1230", "drag:0@1230", "drag:0@1260", "end:0@1260"}));
}

TEST_F(DragHandlerTest, ASecondFingerPausesTheRelayAndTheLastFingerRestartsItWithABegin) {
  Start();
  events().PointerDown(0, {1200, 500});
  events().PointerMove(0, {1230, 500});
  Take();
  events().PointerDown(1, {1600, 500});
  events().PointerMove(1, {1640, 500});  // second begin: the relay stops
  events().PointerMove(0, {1250, 500});
  events().PointerMove(1, {1660, 500});
  EXPECT_EQ(Take(), Events{});
  events().PointerUp(1, {1660, 500});  // its end is not relayed
  EXPECT_EQ(Take(), Events{});
  EXPECT_FALSE(relay().dragging());
  // One finger left: its next move begins afresh from where it is.
  events().PointerMove(0, {1270, 500});
  events().PointerMove(0, {1290, 500});
  events().PointerUp(0, {1290, 500});
  // The restarting move gives a begin at 1270 without a drag at the same place, unlike the first
  // move of a normal drag.
  EXPECT_EQ(Take(), (Events{"begin:0@1270", "drag:0@1290", "end:0@1290"}));
}

// The restart without a new press needs a finger on the screen, and the mouse, whose id is -1,
// does not count as one. It has to be pressed and moved again.
TEST_F(DragHandlerTest, WithTheMouseAPausedRelayWaitsForTheNextBegin) {
  Start();
  events().PointerDown(kMousePointerId, {1200, 500});
  events().PointerMove(kMousePointerId, {1230, 500});
  events().PointerDown(0, {1600, 500});
  events().PointerMove(0, {1640, 500});  // double begin
  events().PointerUp(0, {1640, 500});
  Take();
  events().PointerMove(kMousePointerId, {1260, 500});  // no finger on the screen: nothing
  events().PointerUp(kMousePointerId, {1260, 500});    // an end without a relayed drag: nothing
  EXPECT_EQ(Take(), Events{});
  events().PointerDown(kMousePointerId, {1200, 500});
  events().PointerMove(kMousePointerId, {1230, 500});
  EXPECT_EQ(Take(), (Events{"begin:-1@1230", "drag:-1@1230"}));
}

TEST_F(DragHandlerTest, PositionsOnTheCanvasAreInCanvasUnits) {
  engine.screen = {3840, 2160};  // scale factor 2
  Start();
  Vec2 centre = relay().GetPositionOnCanvas({1920, 1080});
  Vec2 p = relay().GetPositionOnCanvas({1920 + 200, 1080 - 100});
  // Measured from the centre, so the result does not depend on where the canvas has its origin:
  // 200 / 2 = 100 and -100 / 2 = -50.
  EXPECT_NEAR(p.x - centre.x, 100, 1e-3);
  EXPECT_NEAR(p.y - centre.y, -50, 1e-3);
}

}  // namespace
}  // namespace ky::test
