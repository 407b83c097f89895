#include <gtest/gtest.h>

#include "anim_fixture.h"

namespace ky::test {
namespace {

using Strings = std::vector<std::string>;

TEST_F(AnimTest, OnceClipFiresEachEventOnceInOrderEvenAcrossABigStep) {
  auto& c = NewController("Door");
  c.AddState("Open", c.AddClip(MarkClip("Open", 1, false, {{1.0f, "end"}, {0, "start"}, {0.5f, "b"}, {0.25f, "a"}})));
  ASSERT_TRUE(c.Finish().ok());
  Animator& a = Animated(c);

  Frames(1, 0.1f);
  EXPECT_EQ(receiver->calls, Strings({"start"}));
  Frames(1, 5.0f);  // skips over the rest, the clip's end included
  EXPECT_EQ(receiver->calls, Strings({"start", "a", "b", "end"}));
  EXPECT_FLOAT_EQ(a.normalizedTime(), 1);
  Frames(3, 0.5f);  // a finished clip holds its last frame and fires nothing more
  EXPECT_EQ(receiver->calls.size(), 4u);

  // Playing the state again starts it from its beginning, events and all.
  receiver->calls.clear();
  a.Play("Open");
  EXPECT_FLOAT_EQ(a.normalizedTime(), 0);
  Frames(1, 0.3f);
  EXPECT_EQ(receiver->calls, Strings({"start", "a"}));
  EXPECT_NEAR(a.normalizedTime(), 0.3f, 1e-5f);
}

TEST_F(AnimTest, LoopingClipFiresAgainOnEveryPass) {
  auto& c = NewController("Pulse");
  c.AddState("Beat", c.AddClip(MarkClip("Beat", 1, true, {{0, "0"}, {0.5f, "h"}, {1, "1"}})));
  ASSERT_TRUE(c.Finish().ok());
  Animator& a = Animated(c);

  Frames(1, 2.6f);  // two whole passes and a half in one step
  EXPECT_EQ(receiver->calls, Strings({"0", "h", "1", "0", "h", "1", "0", "h"}));
  EXPECT_NEAR(a.normalizedTime(), 2.6f, 1e-4f);
  receiver->calls.clear();
  Frames(4, 0.1f);  // 2.6 -> 3.0: the end of the pass and the next start
  EXPECT_EQ(receiver->calls, Strings({"1", "0"}));
}

TEST_F(AnimTest, EventsPassTheirArgumentAndMayChangeTheState) {
  auto& c = NewController("Chain");
  AnimationClip first = MarkClip("First", 1, false, {{0.2f, "first"}, {0.5f, "dropped"}});
  first.events.push_back(AnimationEvent{0.3f, "Count", 7});
  first.events.push_back(AnimationEvent{0.35f, "Ping", {}});
  first.events.push_back(AnimationEvent{0.4f, "Jump", std::string("Second")});
  c.AddState("First", c.AddClip(first));
  c.AddState("Second", c.AddClip(MarkClip("Second", 1, false, {{0, "second"}})));
  ASSERT_TRUE(c.Finish().ok());
  GameObject* o = nullptr;
  Animator& a = Animated(c, &o);
  o->AddComponent<Jumper>();
  // The jump happens inside the event pass: the rest of the old clip's
  // events are dropped and the new state starts from its time 0.
  Frames(1, 1.0f);
  EXPECT_EQ(receiver->calls, Strings({"first", "count 7", "ping"}));
  EXPECT_TRUE(a.IsInState("Second"));
  Frames(1, 0.1f);
  EXPECT_EQ(receiver->calls, Strings({"first", "count 7", "ping", "second"}));
}

class TransitionTest : public AnimTest {
 protected:
  TransitionTest() {
    auto& c = NewController("Creature");
    run = c.AddParameter("Run", ParamType::Bool);
    attack = c.AddParameter("Attack", ParamType::Trigger);
    int wake = c.AddState("Wake", c.AddClip(MarkClip("Wake", 0.5f, false, {})));
    int walk = c.AddState("Walk", c.AddClip(MarkClip("Walk", 1, true, {})));
    int runS = c.AddState("Run", c.AddClip(MarkClip("Run", 1, true, {})));
    int atk = c.AddState("Attack", c.AddClip(MarkClip("Attack", 0.4f, false, {})));
    c.AddTransition(wake, walk).hasExitTime = true;  // exitTime 1: at the clip's end
    c.AddTransition(walk, runS).conditions = {{run, TransitionCondition::Mode::If}};
    c.AddTransition(runS, walk).conditions = {{run, TransitionCondition::Mode::IfNot}};
    c.AddTransition(AnimatorTransition::kAnyState, atk).conditions = {{attack, TransitionCondition::Mode::If}};
    c.AddTransition(atk, walk).hasExitTime = true;
    EXPECT_TRUE(c.Finish().ok());
    animator = &Animated(c, &object);
  }
  int run = 0, attack = 0;
  Animator* animator = nullptr;
  GameObject* object = nullptr;
};

TEST_F(TransitionTest, BoolsTriggersAndExitTimesMoveTheMachine) {
  Animator& a = *animator;
  Frames(1, 0.1f);
  EXPECT_TRUE(a.IsInState("Wake"));
  Frames(5, 0.1f);  // the wake clip ends...
  Frames(1, 0.1f);  // ...and its exit-time transition is taken on the next step
  EXPECT_TRUE(a.IsInState("Walk"));

  a.SetBool("Run", true);
  Frames(1, 0.1f);
  EXPECT_TRUE(a.IsInState("Run"));
  EXPECT_TRUE(a.GetBool("Run"));
  a.SetBool("Run", false);
  Frames(1, 0.1f);
  EXPECT_TRUE(a.IsInState("Walk"));

  a.SetTrigger("Attack");
  Frames(1, 0.1f);
  EXPECT_TRUE(a.IsInState("Attack"));
  Frames(3, 0.1f);  // the trigger was consumed: the any-state transition does not restart Attack
  EXPECT_TRUE(a.IsInState("Attack"));
  EXPECT_NEAR(a.normalizedTime(), 1.0f, 1e-5f);
  Frames(1, 0.1f);
  EXPECT_TRUE(a.IsInState("Walk"));

  a.SetTrigger("Attack");
  a.ResetTrigger("Attack");
  Frames(1, 0.1f);
  EXPECT_TRUE(a.IsInState("Walk"));
}

TEST_F(TransitionTest, ShowingTheObjectAgainRestartsAtTheEntryState) {
  Animator& a = *animator;
  a.Play("Run");
  a.SetBool("Run", true);
  Frames(3, 0.1f);
  object->SetActive(false);
  Frames(2, 0.1f);
  object->SetActive(true);
  EXPECT_TRUE(a.IsInState("Wake"));
  EXPECT_FLOAT_EQ(a.normalizedTime(), 0);
  EXPECT_FALSE(a.GetBool("Run"));  // parameters are back at their defaults
}

TEST_F(TransitionTest, ADisabledAnimatorHoldsItsStateAndTime) {
  Animator& a = *animator;
  a.Play("Run");
  a.SetBool("Run", true);
  Frames(3, 0.1f);
  const float held = a.normalizedTime();
  a.SetEnabled(false);
  a.SetBool("Run", false);
  Frames(5, 0.1f);
  EXPECT_TRUE(a.IsInState("Run"));
  EXPECT_FLOAT_EQ(a.normalizedTime(), held);
  a.SetEnabled(true);  // switched back on without being hidden: it carries on
  EXPECT_TRUE(a.IsInState("Run"));
  Frames(1, 0.1f);
  EXPECT_TRUE(a.IsInState("Walk"));
}

TEST_F(AnimTest, ChannelsDriveChildrenObjectsAndComponents) {
  auto& c = NewController("Rig");
  AnimationClip clip;
  clip.name = "Swing";
  clip.length = 1;
  clip.curves.push_back(Ramp("Arm/Hand", "", "localPosition.y", 1, 2));
  clip.curves.push_back(Ramp("Arm", "", "localEulerAngles.x", 1, 120));  // past 90: must not flip
  clip.curves.push_back(Ramp("Arm", "", "localEulerAngles.y", 1, 60));
  clip.curves.push_back(Ramp("", "", "localScale.z", 1, 4));
  clip.curves.push_back(Ramp("Arm/Hand", "Glow", "level", 1, 0.8f));
  clip.curves.push_back(AnimationCurve{"Lamp", "", "active", true, {{0, 0}, {0.5f, 1}}});
  c.AddState("Swing", c.AddClip(clip));
  ASSERT_TRUE(c.Finish().ok());

  GameObject* root = nullptr;
  Animator& a = Animated(c, &root);
  GameObject& arm = scene->CreateObject("Arm", root);
  GameObject& hand = scene->CreateObject("Hand", &arm);
  GameObject& lamp = scene->CreateObject("Lamp", root);
  Glow* glow = hand.AddComponent<Glow>();
  ASSERT_TRUE(a.Validate().ok()) << a.Validate().error();

  Frames(1, 0.25f);
  EXPECT_NEAR(hand.transform().localPosition().y, 0.5f, 1e-5f);
  EXPECT_NEAR(glow->level, 0.2f, 1e-5f);
  EXPECT_FALSE(lamp.activeSelf());  // a step channel holds 0 until its next key
  Frames(2, 0.25f);
  EXPECT_TRUE(lamp.activeSelf());
  Frames(1, 0.25f);
  EXPECT_NEAR(root->transform().localScale().z, 4, 1e-5f);
  EXPECT_NEAR(glow->level, 0.8f, 1e-5f);
  // Both axes land where the keys say, as one rotation.
  Quat want = EulerToQuat({120, 60, 0});
  EXPECT_NEAR(AngleBetween(arm.transform().localRotation(), want), 0, 0.05f);
}

TEST_F(AnimTest, DataThatTheObjectsDoNotHaveIsReportedOnce) {
  auto& c = NewController("Broken");
  AnimationClip clip = MarkClip("Clip", 1, false, {{0.5f, "fine"}});
  clip.events.push_back(AnimationEvent{0.6f, "NoSuchOp", {}});
  clip.events.push_back(AnimationEvent{0.7f, "Count", std::string("seven")});
  clip.curves.push_back(Ramp("Missing", "", "localPosition.x", 1, 1));
  clip.curves.push_back(Ramp("", "Glow", "level", 1, 1));
  clip.curves.push_back(Ramp("", "", "colour", 1, 1));
  c.AddState("S", c.AddClip(clip));
  ASSERT_TRUE(c.Finish().ok());
  Animator& a = Animated(c);
  Status st = a.Validate();
  ASSERT_FALSE(st.ok());
  for (const char* want : {"no child 'Missing'", "has no Glow", "not an object channel",
                           "has an operation 'NoSuchOp'", "Receiver.Count takes an integer"})
    EXPECT_NE(st.error().find(want), std::string::npos) << want << " in\n" << st.error();
  const auto logged = log.lines.size();
  Frames(10, 0.1f);  // the rest still plays; nothing is logged again
  EXPECT_EQ(receiver->calls, Strings({"fine"}));
  EXPECT_EQ(log.lines.size(), logged);
}

TEST_F(AnimTest, UnknownStatesAndParametersAreLoggedNotFatal) {
  auto& c = NewController("Small");
  c.AddParameter("Open", ParamType::Bool);
  c.AddState("Idle", -1);
  ASSERT_TRUE(c.Finish().ok());
  Animator& a = Animated(c);
  a.Play("Nowhere");
  a.SetTrigger("Open");  // a bool, not a trigger
  EXPECT_TRUE(a.IsInState("Idle"));
  EXPECT_TRUE(log.Contains("has no state 'Nowhere'"));
  EXPECT_TRUE(log.Contains("no trigger parameter 'Open'"));
  const auto logged = log.lines.size();
  for (int i = 0; i < 5; ++i) a.SetTrigger("Open");  // said once, not every call
  EXPECT_EQ(log.lines.size(), logged);
  EXPECT_FLOAT_EQ(a.normalizedTime(), 1);  // a state without a clip counts as done
}

}  // namespace
}  // namespace ky::test

namespace ky::test {
namespace {

TEST_F(AnimTest, TransitionsWithADurationCrossFadeTheChannels) {
  auto& c = NewController("Fade");
  int go = c.AddParameter("Go", ParamType::Trigger);
  auto hold = [](const char* name, float x) {
    AnimationClip clip;
    clip.name = name;
    clip.length = 1;
    clip.loop = true;
    clip.curves.push_back(AnimationCurve{"", "", "localPosition.x", false, {{0, x}, {1, x}}});
    return clip;
  };
  int a = c.AddState("A", c.AddClip(hold("A", 0)));
  int b = c.AddState("B", c.AddClip(hold("B", 10)));
  AnimatorTransition& t = c.AddTransition(a, b);
  t.conditions = {{go, TransitionCondition::Mode::If}};
  t.duration = 0.5f;
  ASSERT_TRUE(c.Finish().ok());
  GameObject* o = nullptr;
  Animator& anim = Animated(c, &o);
  Frames(1, 0.1f);
  anim.SetTrigger("Go");
  Frames(1, 0.25f);
  EXPECT_TRUE(anim.IsInState("B"));  // the new state is current from the start of the fade
  EXPECT_NEAR(o->transform().localPosition().x, 5, 1e-4f);
  Frames(1, 0.25f);
  EXPECT_NEAR(o->transform().localPosition().x, 10, 1e-4f);
  anim.CrossFade("A", 1);
  Frames(1, 0.5f);
  EXPECT_NEAR(o->transform().localPosition().x, 5, 1e-4f);
  anim.Play("B");  // Play snaps, cancelling the fade
  Frames(1, 0.1f);
  EXPECT_NEAR(o->transform().localPosition().x, 10, 1e-4f);
}

}  // namespace
}  // namespace ky::test
