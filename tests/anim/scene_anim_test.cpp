// Animators and controllers as scene files give them: the controller comes
// from the scene's "assets" section through the loader.
#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "platform/scene/scene_loader.h"

namespace ky::test {
namespace {

// The operation is spliced into the JSON unescaped, so it must be a plain name without quotes or
// backslashes. Both objects use the one DoorAnim controller, and Hidden starts inactive.
std::string DoorScene(const std::string& eventOp) {
  return R"({
    "assets": {"animator": {"DoorAnim": {
      "parameters": [{"name": "Open", "type": "trigger"}],
      "clips": [{"name": "Swing", "length": 0.5,
                 "curves": [{"path": "Leaf", "property": "localEulerAngles.y", "keys": [[0, 0], [0.5, 90]]}],
                 "events": [{"time": 0.5, "op": ")" + eventOp + R"(", "arg": "opened"}]}],
      "states": [{"name": "Closed"}, {"name": "Open", "clip": "Swing"}],
      "transitions": [{"from": "Closed", "to": "Open", "conditions": [{"param": "Open"}]}]}}},
    "objects": [
      {"name": "Door", "components": [{"type": "Receiver"}, {"type": "Animator", "controller": "DoorAnim"}],
       "children": [{"name": "Leaf"}]},
      {"name": "Hidden", "active": false,
       "components": [{"type": "Receiver"}, {"type": "Animator", "controller": "DoorAnim"}],
       "children": [{"name": "Leaf"}]}
    ]})";
}

TEST_F(AnimTest, ASceneFileDefinesAndPlaysAController) {
  auto loaded = LoadSceneText(*engine, DoorScene("Mark"), "Doors", "scenes/Doors.json");
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  ASSERT_TRUE(ValidateAnimations(*loaded.value()).ok());
  // Validation comes first because the scene is moved out of the result here; from now on it is
  // reached through s.
  Scene& s = engine->SetScene(std::move(loaded.value()));
  GameObject* door = s.Find("Door");
  auto* a = door->GetComponent<Animator>();
  Frames(1, 0.1f);
  EXPECT_TRUE(a->IsInState("Closed"));
  a->SetTrigger("Open");
  // Three frames cover 0.75 s, past the end of the 0.5 s clip, so the leaf rests on its last key
  // and the event has fired once.
  Frames(3, 0.25f);
  EXPECT_TRUE(a->IsInState("Open"));
  EXPECT_NEAR(s.Find("Door/Leaf")->transform().localEulerAngles().y, 90, 1e-3f);
  EXPECT_EQ(door->GetComponent<Receiver>()->calls, std::vector<std::string>({"opened"}));
}

// No component of the fixture registers an operation named Slam. The scene still loads, so a
// caller learns of the mistake from ValidateAnimations and not from the loader.
TEST_F(AnimTest, AnEventNoComponentCanTakeFailsValidation) {
  auto loaded = LoadSceneText(*engine, DoorScene("Slam"), "Doors", "scenes/Doors.json");
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  Status st = ValidateAnimations(*loaded.value());
  ASSERT_FALSE(st.ok());
  // Both animators, the hidden one too, name the operation and the object.
  EXPECT_NE(st.error().find("'Door' has an operation 'Slam'"), std::string::npos) << st.error();
  // The scene was never made current and has run no frame, so the check does not depend on an
  // animator having been started.
  EXPECT_NE(st.error().find("'Hidden' has an operation 'Slam'"), std::string::npos) << st.error();
}

}  // namespace
}  // namespace ky::test
