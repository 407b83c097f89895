// The game scene played headless: the opening hands over control, the
// creature patrols the whole facility, catches a player in view, loses a
// hidden one and warps into their room, and opens doors in its way.
#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "game/creature/patrol_graph.h"
#include "game/interaction/door.h"
#include "game/interaction/interact_manager.h"
#include "platform/device/vibration.h"
#include "platform/physics/collider.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"
#include "main_scene_fixture.h"

namespace ky::test {
namespace {

// ---------------------------------------------------------------- opening

struct OpeningCase {
  const char* name;
  bool skip;
};

class OpeningTest : public MainSceneTest, public testing::WithParamInterface<OpeningCase> {};

// Read line by line or skipped through, the opening ends with the world
// running: the controls shown, the creature walking, the box picked up.
TEST_P(OpeningTest, EndsWithThePlayerInControl) {
  EXPECT_TRUE(Paused()) << "the scene starts paused";
  EXPECT_FALSE(Shown("Hud/GameUI")) << "no controls during the opening";
  Frames(2);
  EXPECT_TRUE(player->paused());
  bool boxInHand = false, blackOut = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        boxInHand |= Shown("Player/Camera/BoxInHand");
        blackOut |= Shown("Story/BlackOut");
        if (!Paused()) return true;
        if (GetParam().skip && Press("Story/Skip")) return false;
        Press("Story/Next");
        return false;
      },
      240))
      << "the opening never ended";
  Frames(2);
  EXPECT_EQ(boxInHand, !GetParam().skip) << "the box animation's event carried the read opening on to the box";
  EXPECT_EQ(blackOut, !GetParam().skip) << "reading on blacks the screen out once; skipping jumps past it";
  EXPECT_FALSE(player->paused());
  EXPECT_FALSE(creature->pause);
  EXPECT_EQ(creature->motion, CreatureMotion::Walk);
  EXPECT_FLOAT_EQ(agent().speed, creature->speed[0]) << "the creature set off on its patrol";
  EXPECT_TRUE(Shown("Hud/GameUI"));
  EXPECT_TRUE(Get<Canvas>("Hud").enabled());
  EXPECT_FALSE(Shown("Player/Camera/BoxInHand"));
  EXPECT_FALSE(Shown("Level/Box")) << "the box was taken";
  EXPECT_FALSE(Shown("Story/Skip"));
  EXPECT_FALSE(Shown("Story/Frame"));
  EXPECT_FALSE(Get<Animator>("Player/Camera").enabled()) << "the camera is the player's again";
  EXPECT_NEAR(Find("Player/Camera")->transform().localPosition().y, player->defaultHeight, 0.11f);
  const float yaw = Find("Player/Camera")->transform().localEulerAngles().y;
  EXPECT_TRUE(yaw < 0.01f || yaw > 359.99f) << "the camera's turn was handed to the body: " << yaw;
}

INSTANTIATE_TEST_SUITE_P(ReadOrSkipped, OpeningTest,
                         testing::Values(OpeningCase{"ReadToTheEnd", false}, OpeningCase{"Skipped", true}),
                         [](const testing::TestParamInfo<OpeningCase>& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- controls

// The phone layout drives the player: the stick bottom left walks, a drag
// over the right side turns the view, the run and sit buttons toggle their
// postures (taps at their places on a 1920 x 1080 screen, so a control
// hidden under another would fail here).
TEST_F(MainSceneTest, TheOnScreenControlsDriveThePlayer) {
  StartPlay();
  ASSERT_EQ(engine.screen.width, 1920);
  const Vec3 start = player->transform().position();
  const float yaw = player->transform().eulerAngles().y;
  events().PointerDown(0, {330, 300});
  events().PointerMove(0, {330, 420});
  Seconds(0.5f);
  EXPECT_TRUE(player->moving());
  EXPECT_GT(Flat(player->transform().position(), start), 0.5f) << "the stick walks the player";

  events().PointerDown(1, {1200, 800});
  for (int i = 1; i <= 10; ++i) {
    events().PointerMove(1, {1200.0f + 20 * static_cast<float>(i), 800});
    Frames(1);
  }
  events().PointerUp(1, {1400, 800});
  EXPECT_GT(std::abs(player->transform().eulerAngles().y - yaw), 2) << "a drag on the right turns the view";

  auto tap = [&](Vec2 at) {
    events().PointerDown(1, at);
    Frames(1);
    events().PointerUp(1, at);
    Frames(1);
  };
  tap({1920 - 560, 170});
  EXPECT_TRUE(player->running()) << "the run button";
  Seconds(0.5f);
  EXPECT_TRUE(Shown("Hud/GameUI/Stamina")) << "running spends stamina, and the bar shows it";
  tap({1920 - 150, 640});
  EXPECT_TRUE(player->sitting()) << "the sit button";
  EXPECT_FALSE(player->running());
  Seconds(0.5f);
  EXPECT_NEAR(Find("Player/Camera")->transform().localPosition().y, player->sitHeight, 0.08f);
  events().PointerUp(0, {330, 420});
}

// ---------------------------------------------------------------- patrol

// Left to itself for long enough, a walking creature comes past every
// waypoint of the facility. The player goes from room to room (the patrol
// is steered by the player's room); the creature's senses are switched off,
// since this is about the paths, not the chase.
TEST_F(MainSceneTest, PatrolVisitsEveryWaypoint) {
  StartPlay();
  Find("Enemy/Sense")->SetActive(false);
  constexpr float dt = 1.0f / 20;
  std::set<int> visited;
  std::array<Vec3, 23> points{};
  for (int i = 0; i < 23; ++i) points[static_cast<std::size_t>(i)] = Waypoint(i);
  int frame = 0;
  const int framesPerRoom = static_cast<int>(75 / dt);
  RunUntil(
      [&] {
        if (frame++ % framesPerRoom == 0) PutPlayer(points[static_cast<std::size_t>((frame / framesPerRoom) % 7)]);
        const Vec3 at = CreaturePos();
        for (int i = 0; i < 23; ++i)
          if (Flat(at, points[static_cast<std::size_t>(i)]) < 0.9f) visited.insert(i);
        return visited.size() == 23;
      },
      40 * 60, dt);
  std::string missing;
  for (int i = 0; i < 23; ++i)
    if (!visited.count(i)) missing += " P" + std::to_string(i);
  EXPECT_EQ(visited.size(), 23u) << "never reached:" << missing;
}

// ---------------------------------------------------------------- catch and retry

// The waypoint farthest from the two the retry puts the creature back on.
int FarFromRetryPoints(const std::function<Vec3(int)>& at) {
  int best = 0;
  float bestD = -1;
  for (int i = 0; i < 23; ++i) {
    if (i == 2 || i == 13) continue;
    float d = std::min(glm::length(at(i) - at(2)), glm::length(at(i) - at(13)));
    if (d > bestD) bestD = d, best = i;
  }
  return best;
}

// A player standing right in front of the creature is caught: the world
// stops, the game-over screen comes up after the black-out, and the retry
// puts the creature back on its patrol and gives the player control again
// where they were caught.
TEST_F(MainSceneTest, CaughtPlayerSeesGameOverRetriesAndPlaysOn) {
  StartPlay();
  const int spot = FarFromRetryPoints([&](int i) { return Waypoint(i); });
  // The player stands on the waypoint; the creature comes up from the side
  // of the nearest other waypoint (the way between them is open floor).
  int next = -1;
  for (int i = 0; i < 23; ++i)
    if (i != spot && (next < 0 || Flat(Waypoint(i), Waypoint(spot)) < Flat(Waypoint(next), Waypoint(spot)))) next = i;
  const Vec3 toward = glm::normalize(Waypoint(next) - Waypoint(spot));
  PutPlayer(Waypoint(spot));
  PutCreature(Waypoint(spot) + toward * 0.8f);
  ASSERT_TRUE(RunUntil([&] { return Paused(); }, 2)) << "the creature never caught the player";
  const Vec3 caughtAt = player->transform().position();
  EXPECT_TRUE(Shown("GameOverCanvas"));
  EXPECT_TRUE(player->paused());
  EXPECT_EQ(app.engine().Service<Vibration>()->lastMilliseconds(), 400) << "the catch is felt in the hand";
  Seconds(0.5f);
  EXPECT_TRUE(Get<Animator>("Enemy/Creature").IsInState("Attack"));
  EXPECT_FALSE(Shown("Hud/GameUI"));

  ASSERT_TRUE(RunUntil([&] { return Shown("GameOverCanvas/Panel"); }, 5)) << "no game-over panel";
  EXPECT_FALSE(Shown("GameOverCanvas/BlackOut")) << "the panel replaces the black-out";
  EXPECT_TRUE(Shown("GameOverCanvas/Panel/Retry"));
  // The still game-over screen does not loop the creature's breath at the
  // player (a short loop heard over and over); it breathes again in play.
  EXPECT_FALSE(Shown("Enemy/Breath"));

  ASSERT_TRUE(Press("GameOverCanvas/Panel/Retry"));
  Frames(1);
  EXPECT_TRUE(Shown("RetryCanvas/Black")) << "the retry blacks the screen out";
  ASSERT_TRUE(RunUntil([&] { return !Shown("GameOverCanvas"); }, 1.5f));
  const float fromRetry2 = Flat(CreaturePos(), Waypoint(2)), fromRetry13 = Flat(CreaturePos(), Waypoint(13));
  EXPECT_LT(std::min(fromRetry2, fromRetry13), 0.5f) << "the creature restarts from waypoint 2 or 13";

  ASSERT_TRUE(RunUntil([&] { return !Paused(); }, 5)) << "the restart animation never resumed play";
  Frames(2);
  EXPECT_FALSE(Shown("RetryCanvas/Black"));
  EXPECT_FALSE(player->paused());
  EXPECT_FALSE(creature->pause);
  EXPECT_EQ(creature->motion, CreatureMotion::Walk);
  EXPECT_TRUE(Shown("Hud/GameUI"));
  EXPECT_TRUE(Shown("Enemy/Breath"));
  EXPECT_EQ(app.prefs().GetInt("Retry", 0), 1);
  EXPECT_TRUE(Shown("AchievementCanvas/Popup")) << "the first retry's achievement is announced";
  EXPECT_EQ(Get<Text>("AchievementCanvas/Popup/Name").text, "諦めぬ者");
  EXPECT_LT(Flat(player->transform().position(), caughtAt), 0.2f) << "the player stays where they were caught";

  // Play goes on: the stick walks the player.
  events().PointerDown(0, {330, 300});
  events().PointerMove(0, {330, 420});
  Seconds(1);
  events().PointerUp(0, {330, 420});
  EXPECT_GT(Flat(player->transform().position(), caughtAt), 1.0f) << "the player walks again";
  EXPECT_GT(player->clearTime, 0.9f);
}

// The first hunt waits for the shipped grace of play: a player who walks
// into the creature's face in their first minute is neither chased nor
// caught; once the grace is over the same meeting is a chase.
TEST_F(MainSceneTest, TheFirstHuntWaitsForTheGraceOfPlay) {
  StartPlay();
  creature->huntGrace = shippedGrace;
  ASSERT_GE(shippedGrace, 60) << "a first minute of play without a hunt";
  auto meet = [&] {
    const Vec3 c = CreaturePos(), f = creature->transform().forward();
    PutPlayer(c + glm::normalize(Vec3(f.x, 0, f.z)) * 2.5f);
  };
  for (float t = 0; t < shippedGrace - 1; t += kDisplayFrame) {
    meet();
    Frames(1);
    ASSERT_NE(creature->motion, CreatureMotion::Run) << "chased " << t << " s into play";
    ASSERT_FALSE(Paused()) << "caught " << t << " s into play";
  }
  EXPECT_TRUE(RunUntil(
      [&] {
        meet();
        return creature->motion == CreatureMotion::Run || Paused();
      },
      3))
      << "the grace never ended";
}

// ---------------------------------------------------------------- hiding

// A player who keeps out of the creature's sight long enough makes it lose
// itself and warp to the room point of the player's room. The hiding place
// is the first item spot (they lie in the rooms' corners and on their
// furniture) that the seeded patrol never looks into.
TEST_F(MainSceneTest, UnseenPlayerMakesTheCreatureWarpIntoTheirRoom) {
  std::vector<std::string> spots;
  for (int i = 0; i < 33; ++i) spots.push_back("Level/Spawns/Blue (" + std::to_string(i) + ")");
  for (int i = 0; i < 34; ++i) spots.push_back("Level/Spawns/Red (" + std::to_string(i) + ")");
  std::string tried;
  for (const std::string& spot : spots) {
    Load();
    StartPlay();
    std::array<Vec3, kRoomMarkerCount> markers{};
    for (int i = 0; i < kRoomMarkerCount; ++i)
      markers[static_cast<std::size_t>(i)] = Find("Level/RoomMarkers/M" + std::to_string(i))->transform().position();
    const Vec3 at = Find(spot)->transform().position();
    const int room = PlayerRoom(at, markers);
    if (room == 2) continue;  // the patrol turns away from room 2 on its own, warping elsewhere
    PutPlayer(at);
    player->SitButton();
    bool chased = false, lost = false;
    const bool warped = RunUntil(
        [&] {
          chased |= creature->motion == CreatureMotion::Run;
          lost |= creature->motion == CreatureMotion::Lost;
          return chased || creature->motion == CreatureMotion::Warp;
        },
        creature->maxUndetectTime + 10);
    if (chased || !warped) {
      tried += " " + spot.substr(spot.rfind('/') + 1) + (chased ? "(seen)" : "(no warp)");
      continue;
    }
    SCOPED_TRACE("hiding at " + spot + " in room " + std::to_string(room));
    EXPECT_TRUE(lost) << "it loses itself before the warp";
    EXPECT_EQ(creature->warpPoint, room);
    ASSERT_TRUE(RunUntil([&] { return creature->motion != CreatureMotion::Warp; }, creature->maxWarpTime + 1));
    EXPECT_LT(Flat(CreaturePos(), Waypoint(room)), 1.0f) << "it came up at the point of the player's room";
    EXPECT_NEAR(Find("Enemy/Creature")->transform().localPosition().y, 0, 1e-4) << "its model rose back";
    return;
  }
  FAIL() << "no hiding place was left unseen:" << tried;
}

// ---------------------------------------------------------------- doors

// A creature walking into a closed door stops, opens it, waits and walks on.
TEST_F(MainSceneTest, CreatureOpensAClosedDoorInItsWay) {
  StartPlay();
  Find("Enemy/Sense")->SetActive(false);
  Door* door = nullptr;
  for (const auto& o : engine.scene()->objects())
    if (o->CompareTag("Door") && o->activeInHierarchy())
      if (auto* d = o->GetComponent<Door>(); d && !d->isOpen) {
        door = d;
        break;
      }
  ASSERT_NE(door, nullptr) << "the facility has no closed door";
  // Stand the creature a step in front of the door's middle, on whichever
  // side is walkable, facing it.
  const auto* leaf = door->gameObject().GetComponent<BoxCollider>();
  ASSERT_NE(leaf, nullptr);
  const Vec3 d = door->transform().TransformPoint(leaf->center);
  const Vec3 n = door->transform().forward();
  bool placed = false;
  for (float side : {1.0f, -1.0f}) {
    Vec3 at = d + n * (1.1f * side);
    at.y = Waypoint(0).y;
    if (agent().Warp(at)) {
      placed = true;
      creature->transform().SetRotation(LookRotation(Vec3(d.x - at.x, 0, d.z - at.z), kUp));
      break;
    }
  }
  ASSERT_TRUE(placed) << "no walkable ground on either side of the door";
  bool waited = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        waited |= creature->motion == CreatureMotion::Wait;
        return door->isOpen;
      },
      1))
      << "the door stayed closed";
  EXPECT_TRUE(waited) << "it stops at the door";
  ASSERT_TRUE(RunUntil([&] { return creature->motion == CreatureMotion::Walk; }, creature->maxWaitTime + 1));
}

// The player's hands: standing at a closed door and facing it, the prompt
// shows, and a tap on the hand button opens the door.
TEST_F(MainSceneTest, HandButtonOpensTheDoorThePlayerFaces) {
  StartPlay();
  Find("Enemy/Sense")->SetActive(false);
  Door* door = nullptr;
  for (const auto& o : engine.scene()->objects())
    if (o->CompareTag("Door") && o->activeInHierarchy())
      if (auto* d = o->GetComponent<Door>(); d && !d->isOpen) {
        door = d;
        break;
      }
  ASSERT_NE(door, nullptr) << "the facility has no closed door";
  const auto* leaf = door->gameObject().GetComponent<BoxCollider>();
  ASSERT_NE(leaf, nullptr);
  const Vec3 d = door->transform().TransformPoint(leaf->center);
  Vec3 at = d + door->transform().forward() * 1.0f;
  at.y = Waypoint(0).y;
  PutPlayer(at);
  player->transform().SetRotation(LookRotation(Vec3(d.x - at.x, 0, d.z - at.z), kUp));
  Find("Player/Camera")->transform().SetLocalEulerAngles(Vec3(0));
  Frames(3);
  EXPECT_TRUE(Shown("Hud/GameUI/Aim/Prompt")) << "the door in view shows the prompt";
  EXPECT_FALSE(Shown("Hud/GameUI/Aim/Crosshair"));
  ASSERT_TRUE(events().TapObject(*Find("Hud/GameUI/HandButton")));
  EXPECT_TRUE(door->isOpen);
  EXPECT_FALSE(Shown("Hud/GameUI/Aim/Prompt")) << "the press hides the prompt until the next look";
  Frames(1);
  EXPECT_TRUE(Get<Animator>(door->gameObject().path()).IsInState("Open"));
}

class HandsSceneTest : public MainSceneTest {
 protected:
  // Walks up to the stone lying in the hall, looks down at it and takes it
  // with the hand button; returns where the player stands.
  Vec3 TakeTheStone() {
    const Vec3 s = Find("Level/Stone")->transform().position();
    const Vec3 at(s.x, Waypoint(0).y, s.z - 1.0f);
    PutPlayer(at);
    player->transform().SetRotation(Quat(1, 0, 0, 0));
    Frames(1);
    Transform& cam = Find("Player/Camera")->transform();
    const Vec3 toStone = s - cam.position();
    cam.SetLocalEulerAngles(Vec3(glm::degrees(std::atan2(-toStone.y, toStone.z)), 0, 0));
    Frames(2);
    EXPECT_TRUE(Shown("Hud/GameUI/Aim/Prompt")) << "the stone in view shows the prompt";
    EXPECT_TRUE(events().TapObject(*Find("Hud/GameUI/HandButton")));
    cam.SetLocalEulerAngles(Vec3(0));
    return at;
  }
};

// A stone at the player's feet, the view a little beside it: the hand takes
// it all the same, and a ring on screen marks it where it lies, not on the
// crosshair. Turned well away, nothing is marked and nothing taken.
TEST_F(HandsSceneTest, APickupBesideTheCrosshairIsMarkedAndTaken) {
  StartPlay();
  Find("Enemy/Sense")->SetActive(false);
  ASSERT_TRUE(RunUntil([&] { return Shown("Level/Stone/Ring"); }, 5));
  const Vec3 s = Find("Level/Stone")->transform().position();
  PutPlayer(Vec3(s.x, Waypoint(0).y, s.z - 0.9f));
  Transform& cam = Find("Player/Camera")->transform();
  for (float yaw : {40.0f, 8.0f}) {
    SCOPED_TRACE(yaw);
    player->transform().SetRotation(Quat(1, 0, 0, 0));
    Frames(1);
    const Vec3 toStone = s - cam.position();
    cam.SetLocalEulerAngles(Vec3(glm::degrees(std::atan2(-toStone.y, glm::length(Vec2(toStone.x, toStone.z)))), yaw, 0));
    Frames(2);
    const bool inCone = yaw < 12;
    EXPECT_EQ(Shown("Hud/GameUI/Aim/Pick"), inCone);
    EXPECT_EQ(Shown("Hud/GameUI/Aim/Prompt"), inCone);
    if (!inCone) continue;
    const float markX = Get<RectTransform>("Hud/GameUI/Aim/Pick").anchoredPosition.x;
    EXPECT_LT(markX, -20) << "the mark sits on the stone, left of the crosshair";
    ASSERT_TRUE(events().TapObject(*Find("Hud/GameUI/HandButton")));
    EXPECT_FALSE(Shown("Level/Stone")) << "taken";
    EXPECT_TRUE(Shown("Hud/GameUI/ThrowButton"));
  }
}

// The stone in the hall, found by its markers where it rests: taken with
// the hand, thrown with the throw button, it flies off along the view and
// lands on the floor.
TEST_F(HandsSceneTest, TheStoneIsTakenAndThrown) {
  StartPlay();
  Find("Enemy/Sense")->SetActive(false);
  GameObject& stone = *Find("Level/Stone");
  ASSERT_TRUE(RunUntil([&] { return Shown("Level/Stone/Ring"); }, 5)) << "the stone lying in the hall rests";
  const Vec3 at = TakeTheStone();
  EXPECT_FALSE(Shown("Level/Stone"));
  ASSERT_TRUE(Shown("Hud/GameUI/ThrowButton"));
  Frames(1);
  ASSERT_TRUE(events().TapObject(*Find("Hud/GameUI/ThrowButton")));
  EXPECT_FALSE(Shown("Hud/GameUI/ThrowButton"));
  ASSERT_TRUE(Shown("Level/Stone"));
  EXPECT_FALSE(Shown("Level/Stone/Ring"));
  Seconds(2);
  EXPECT_GT(Flat(stone.transform().position(), at), 1.5f) << "it flew off along the view";
  EXPECT_NEAR(stone.transform().position().y, Waypoint(0).y, 0.2f) << "it lies on the floor";
}

// Thrown at the creature, the stone stops it behind a white flash; when the
// flash has come up the creature is sent away, and the flash fades.
TEST_F(HandsSceneTest, AStoneThrownAtTheCreatureScaresItAway) {
  StartPlay();
  Find("Enemy/Sense")->SetActive(false);
  const Vec3 at = TakeTheStone();
  PutCreature(at + Vec3(0, 0, 3));
  Frames(2);
  EXPECT_EQ(Get<Image>("Hud/GameUI/Aim/Crosshair").color.b, 0.015686275f) << "the crosshair turns yellow";
  ASSERT_TRUE(events().TapObject(*Find("Hud/GameUI/ThrowButton")));
  EXPECT_TRUE(creature->pause);
  EXPECT_TRUE(Shown("Overlay/Flash"));
  EXPECT_EQ(app.prefs().GetInt(std::string(InteractManager::kScareAchievement), 0), 1);
  ASSERT_TRUE(RunUntil([&] { return !creature->pause; }, 1)) << "the flash never handed over to WhiteOut";
  EXPECT_GT(Flat(CreaturePos(), at), 6) << "sent away";
  EXPECT_FALSE(Shown("Level/Stone")) << "the stone is gone after a scare";
  ASSERT_TRUE(RunUntil([&] { return !Shown("Overlay/Flash"); }, 3)) << "the flash stays up";
}

}  // namespace
}  // namespace ky::test
