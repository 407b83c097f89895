/*
 * Checks that a controller definition in JSON becomes a playable AnimatorController, or is refused
 * with a message naming the cause. The good definition is read through the asset store, which is
 * handed a JsonSource, and the result then plays on an animated object with a Leaf child. The bad
 * ones go straight to ReadAnimatorController, one parameterised case each. The parsed json is kept
 * in a local next to its JsonSource, because the source refers to the json and does not copy it.
 */
#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "json_source.h"

namespace ky::test {
namespace {

using nlohmann::json;

// Opening lists its events latest first, and Closing gives no length. Speed is never set by the
// test, so its default of 1.5 is what meets the "greater than 1" condition.
const char* kDoor = R"({
  "parameters": [{"name": "Open", "type": "bool"}, {"name": "Slam", "type": "trigger"},
                 {"name": "Speed", "type": "float", "default": 1.5}],
  "clips": [
    {"name": "Opening", "length": 1, "curves": [{"path": "Leaf", "property": "localEulerAngles.y", "keys": [[0, 0], [1, 90]]}],
     "events": [{"time": 1, "op": "Mark", "arg": "opened"}, {"time": 0, "op": "Count", "arg": 3}]},
    {"name": "Closing", "curves": [{"path": "Leaf", "property": "localEulerAngles.y", "keys": [[0, 90], [0.5, 0]]}]}
  ],
  "states": [{"name": "Closed"}, {"name": "Open", "clip": "Opening"}, {"name": "Close", "clip": "Closing", "speed": 2}],
  "entry": "Closed",
  "transitions": [
    {"from": "Closed", "to": "Open", "conditions": [{"param": "Open", "equals": true}]},
    {"from": "Open", "to": "Close", "conditions": [{"param": "Open", "equals": false}, {"param": "Speed", "greater": 1}]},
    {"from": "any", "to": "Closed", "conditions": [{"param": "Slam"}]}
  ]
})";

TEST_F(AnimTest, ReadsADefinitionThroughTheAssetStore) {
  json j = json::parse(kDoor);
  JsonSource src(j, reg);
  auto got = engine->assets().Get("animator", "Door", &src);
  ASSERT_TRUE(got.ok()) << got.error();
  auto* c = dynamic_cast<AnimatorController*>(got.value());
  ASSERT_NE(c, nullptr);
  EXPECT_FLOAT_EQ(c->clips[1].length, 0.5f);  // taken from the last key

  GameObject* root = nullptr;
  Animator& a = Animated(*c, &root);
  GameObject& leaf = scene->CreateObject("Leaf", root);
  ASSERT_TRUE(a.Validate().ok()) << a.Validate().error();
  Frames(1, 0.1f);
  EXPECT_TRUE(a.IsInState("Closed"));
  a.SetBool("Open", true);
  // The transition is taken and the new clip advances in the same frame: 0.5 s into a 1 s ramp to
  // 90 is 45 degrees.
  Frames(1, 0.5f);
  EXPECT_TRUE(a.IsInState("Open"));
  EXPECT_NEAR(leaf.transform().localEulerAngles().y, 45, 1e-3f);
  Frames(1, 0.5f);
  // Count sits at time 0 and Mark at 1, reached after 0.5 + 0.5 s, so the calls come in time
  // order, not in the order written.
  EXPECT_EQ(receiver->calls, std::vector<std::string>({"count 3", "opened"}));
  a.SetBool("Open", false);
  Frames(1, 0.125f);  // state speed 2: a quarter second into the half-second clip
  EXPECT_TRUE(a.IsInState("Close"));
  // 0.125 s at speed 2 is 0.25 s, halfway from 90 down to 0.
  EXPECT_NEAR(leaf.transform().localEulerAngles().y, 45, 1e-3f);
  a.SetTrigger("Slam");
  Frames(1, 0.1f);
  EXPECT_TRUE(a.IsInState("Closed"));
}

// No source is passed to Get here, so the message has to point to the section where a definition
// belongs.
TEST_F(AnimTest, ADefinitionIsRequired) {
  auto got = engine->assets().Get("animator", "Nowhere");
  ASSERT_FALSE(got.ok());
  EXPECT_NE(got.error().find("\"assets\""), std::string::npos) << got.error();
}

struct BadDef {
  const char* def;
  const char* error;
  // googletest finds this by argument-dependent lookup and prints the expected message for a case
  // instead of the bytes of two pointers.
  friend void PrintTo(const BadDef& b, std::ostream* os) { *os << b.error; }
};

class BadDefinition : public AnimTest, public ::testing::WithParamInterface<BadDef> {};

TEST_P(BadDefinition, IsRejectedWithAReason) {
  json j = json::parse(GetParam().def);
  JsonSource src(j, reg);
  auto got = ReadAnimatorController(src);
  ASSERT_FALSE(got.ok());
  EXPECT_NE(got.error().find(GetParam().error), std::string::npos) << got.error();
}

// The second string is a fragment looked up in the message, so the wording around it may change
// without breaking the case.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadDefinition,
    ::testing::Values(
        BadDef{R"({"states": []})", "at least one state"},
        BadDef{R"({"states": [{"name": "A", "clip": "Nope"}]})", "no clip 'Nope'"},
        BadDef{R"({"states": [{"name": "A"}], "entry": "B"})", "entry state 'B'"},
        BadDef{R"({"states": [{"name": "A"}], "colour": 1})", "unknown key 'colour'"},
        BadDef{R"({"states": [{"name": "A"}], "parameters": [{"name": "P", "type": "string"}]})", "type must be"},
        BadDef{R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Z", "exitTime": 1}]})",
               "no state 'Z'"},
        BadDef{R"({"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]})",
               "taken every frame"},
        BadDef{R"({"states": [{"name": "A"}, {"name": "B"}], "parameters": [{"name": "T", "type": "trigger"}],
                   "transitions": [{"from": "A", "to": "B", "conditions": [{"param": "T", "equals": true}]}]})",
               "takes no comparison"},
        BadDef{R"({"states": [{"name": "A"}], "clips": [{"name": "C", "curves": [{"property": "active", "keys": [1]}]}]})",
               "[time, value]"},
        BadDef{R"({"states": [{"name": "A"}], "clips": [{"name": "C", "length": 1, "events": [{"time": 2, "op": "X"}]}]})",
               "after the clip's end"}));

}  // namespace
}  // namespace ky::test
