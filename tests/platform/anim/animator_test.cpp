#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_manager.h"
#include "support/test_engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sr::testing {

// Receives animation events the way game scripts do: through registered operations.
class HitboxProbe : public Component {
 public:
  std::vector<std::string> calls;
  std::function<void(HitboxProbe&)> onClose;  ///< Runs inside Close, for changes mid-dispatch.

  void Open(float damage) { calls.push_back("Open " + std::to_string(damage)); }
  void Close() {
    calls.push_back("Close");
    if (onClose) onClose(*this);
  }
  void Say(const std::string& text) { calls.push_back("Say " + text); }
  void Step(int foot) { calls.push_back("Step " + std::to_string(foot)); }
};

// A second script on the same object that answers one of the same events.
class FootstepProbe : public Component {
 public:
  std::vector<float> steps;
  void Step(float foot) { steps.push_back(foot); }
};

SR_COMPONENT(HitboxProbe, Component) {
  type.Operation("Open", &HitboxProbe::Open)
      .Operation("Close", &HitboxProbe::Close)
      .Operation("Say", &HitboxProbe::Say)
      .Operation("Step", &HitboxProbe::Step);
}
SR_COMPONENT(FootstepProbe, Component) { type.Operation("Step", &FootstepProbe::Step); }

namespace {

using ::testing::ElementsAre;

// A half-second looping swing with an event of each argument kind, and a leap whose curve
// rises to 1 at its middle.
constexpr const char* kSwing = R"(parameters:
  - {name: Speed, type: float}
  - {name: Leap, type: trigger}
  - {name: JumpCurve, type: float}
clips:
  - name: Swing
    length: 0.5
    loop: true
    events:
      - {time: 0.1, function: Open, float: 2.5}
      - {time: 0.2, function: Step, int: 3}
      - {time: 0.3, function: Say, string: "hi"}
      - {time: 0.4, function: Close}
  - name: Leap
    length: 1
    curves:
      - {parameter: JumpCurve, keys: [[0, 0], [0.5, 1], [1, 0]]}
layers:
  - name: Base
    states:
      - name: Swing
        clip: Swing
        transitions:
          - {to: Leap, conditions: [{parameter: Leap, mode: if}]}
      - name: Leap
        clip: Leap
  - name: Upper
    weight: 0
    states:
      - name: Rest
        clip: {length: 1, loop: true, events: [{time: 0.5, function: Close}]}
)";

constexpr const char* kOneAnimated = R"(objects:
  - name: Brute
    components:
      - type: Animator
        controller: swing
      - type: HitboxProbe
      - type: FootstepProbe
  - name: Twin
    components:
      - type: Animator
        controller: swing
      - type: HitboxProbe
)";

class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() : test({{"build.yaml", "scenes: [Arena]\n"}, {"anim/swing.yaml", kSwing}, {"scenes/Arena.yaml", kOneAnimated}}) {
    test->AddSystem<AnimationSystem>();
    test.LoadScene("Arena");
    brute = test.Find("Brute");
    animator = brute->GetComponent<Animator>();
    hitbox = brute->GetComponent<HitboxProbe>();
    footsteps = brute->GetComponent<FootstepProbe>();
  }
  TestEngine test;
  GameObject* brute = nullptr;
  Animator* animator = nullptr;
  HitboxProbe* hitbox = nullptr;
  FootstepProbe* footsteps = nullptr;
};

TEST_F(AnimatorTest, ControllerNamedInDataLoadsOnceAndIsShared) {
  ASSERT_NE(animator, nullptr);
  ASSERT_TRUE(animator->hasController());
  EXPECT_EQ(animator->controller->name(), "swing");
  EXPECT_EQ(test.Find("Twin")->GetComponent<Animator>()->controller, animator->controller);
  EXPECT_EQ(animator->CurrentStateName(0), "Swing");
}

TEST_F(AnimatorTest, EventsReachEveryScriptOnTheObjectOncePerPassWithTheirArguments) {
  test.Step(30);  // 0.5 s: one pass
  EXPECT_THAT(hitbox->calls, ElementsAre("Open 2.500000", "Step 3", "Say hi", "Close"));
  EXPECT_THAT(footsteps->steps, ElementsAre(3.0f));  // the int argument, converted for a float operation

  hitbox->calls.clear();
  test.Step(1, 1.0f / 3.0f);  // one long frame (the longest the clock allows) spans three events
  test.Step(10);              // 0.5 s since the first pass ended
  EXPECT_THAT(hitbox->calls, ElementsAre("Open 2.500000", "Step 3", "Say hi", "Close"));
  EXPECT_EQ(footsteps->steps.size(), 2u);
  // A weight-0 layer fires nothing, and every event found a receiver.
  EXPECT_FALSE(test.logs().Contains(log::Level::Error, "has no receiver"));
}

TEST_F(AnimatorTest, AnimatesAtItsSpeedOnGameTimeAndOnlyWhileEnabledOnAnActiveObject) {
  animator->speed = 0.5f;
  test.Step(30);  // 0.25 s of animation time: past Open and Step only
  EXPECT_THAT(hitbox->calls, ElementsAre("Open 2.500000", "Step 3"));

  animator->speed = 1.0f;
  test->time().timeScale = 0.0f;  // a paused game holds the animation
  test.Step(30);
  test->time().timeScale = 1.0f;
  animator->set_enabled(false);
  test.Step(60);
  brute->SetActive(false);
  animator->set_enabled(true);
  test.Step(60);
  EXPECT_EQ(hitbox->calls.size(), 2u);
  EXPECT_NEAR(animator->NormalizedTime(0), 0.5f, 1e-4f);  // stood still at 0.25 s of 0.5

  brute->SetActive(true);
  test.Step(10);  // 1/6 s more: Say at 0.3 and Close at 0.4
  EXPECT_THAT(hitbox->calls, ElementsAre("Open 2.500000", "Step 3", "Say hi", "Close"));
}

TEST_F(AnimatorTest, CurveDrivesItsFloatParameterThroughTheComponent) {
  const int jump = animator->ParameterId("JumpCurve");
  ASSERT_GE(jump, 0);
  animator->SetTrigger("Leap");
  test.Step(1);  // the transition is taken at the start of the update; the leap runs 1/60 s
  EXPECT_EQ(animator->CurrentStateName(0), "Leap");
  test.Step(29);  // 0.5 s into the leap: the top of the curve
  EXPECT_NEAR(animator->GetFloat(jump), 1.0f, 1e-4f);
  EXPECT_NEAR(animator->GetFloat("JumpCurve"), 1.0f, 1e-4f);
  test.Step(15);  // 0.75 s: half way down
  EXPECT_NEAR(animator->GetFloat(jump), 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, ParametersAndLayersThroughTheComponent) {
  animator->SetFloat("Speed", 2.0f);
  const int speed = animator->ParameterId("Speed");
  EXPECT_FLOAT_EQ(animator->GetFloat(speed), 2.0f);
  animator->SetInteger(speed, 3);  // an int written to a float parameter
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 3.0f);

  EXPECT_EQ(animator->layerCount(), 2);
  const int upper = animator->GetLayerIndex("Upper");
  EXPECT_EQ(upper, 1);
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(upper), 0.0f);
  animator->SetLayerWeight(upper, 1.0f);
  test.Step(31);  // the upper layer now fires its Close at 0.5 s too
  EXPECT_EQ(std::count(hitbox->calls.begin(), hitbox->calls.end(), "Close"), 2);

  animator->Play("Leap", 0, 0.5f);
  EXPECT_EQ(animator->CurrentStateName(0), "Leap");
  EXPECT_FLOAT_EQ(animator->NormalizedTime(0), 0.5f);
}

TEST_F(AnimatorTest, AHandlerMayReplaceTheControllerOrDeactivateTheObjectMidDispatch) {
  hitbox->onClose = [&](HitboxProbe&) {
    animator->SetController(nullptr);
    brute->SetActive(false);
  };
  test.Step(60);
  EXPECT_THAT(hitbox->calls, ElementsAre("Open 2.500000", "Step 3", "Say hi", "Close"));
  EXPECT_FALSE(animator->hasController());
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.0f);  // reads as nothing, silently
}

TEST(AnimatorEvents, AnEventNobodyReceivesIsReportedOnceAndABadArgumentIsRefused) {
  TestEngine test(std::map<std::string, std::string>{{"anim/lonely.yaml", R"(clips:
  - name: Loop
    length: 0.25
    loop: true
    events:
      - {time: 0.1, function: Nobody}
      - {time: 0.2, function: Open, string: "wide"}
layers:
  - {name: Base, states: [{name: Loop, clip: Loop}]}
)"}});
  test->AddSystem<AnimationSystem>();
  GameObject& object = test->CreateObject("Lonely");
  object.AddComponent<Animator>([&](Animator& a) {
    a.controller = test->resources().Load<const AnimatorController>("lonely");
  });
  auto* hitbox = object.AddComponent<HitboxProbe>();
  test.Step(60);  // four passes
  EXPECT_TRUE(hitbox->calls.empty());  // "wide" is no damage amount
  EXPECT_EQ(test.logs().Count(log::Level::Error, "'Nobody' of controller 'lonely' on 'Lonely' has no receiver"), 1);
  EXPECT_EQ(test.logs().Count(log::Level::Error, "HitboxProbe.Open cannot take its argument"), 1);
}

struct BadController {
  const char* what;
  const char* controllerLine;  ///< The scene's `controller:` value.
  const char* mentions;
};

const BadController kBadControllers[] = {
    {"missing file", "nowhere", "no resource 'nowhere' in anim"},
    {"path instead of a name", "../scenes/Arena", "not a valid resource name"},
    {"controller with a fault", "broken", "broken.yaml:3:13: clips[Idle].length"},
};

class AnimatorBadData : public ::testing::TestWithParam<BadController> {};

TEST_P(AnimatorBadData, SceneDoesNotLoadAndTheErrorNamesThePlace) {
  const BadController& bad = GetParam();
  TestEngine test({{"build.yaml", "scenes: [Arena]\n"},
                   {"anim/broken.yaml", "clips:\n  - name: Idle\n    length: -1\nlayers: []\n"},
                   {"scenes/Arena.yaml", std::string("objects:\n  - name: A\n    components:\n      - type: Animator\n"
                                                     "        controller: ") +
                                             bad.controllerLine + "\n"}});
  EXPECT_FALSE(test->scenes().LoadSceneNow("Arena"));
  bool named = false;
  for (const log::Line& line : test.logs().Lines()) {
    if (line.level == log::Level::Error && line.text.find(bad.mentions) != std::string::npos) named = true;
  }
  EXPECT_TRUE(named) << bad.what << ": no error mentioning '" << bad.mentions << "'";
}

INSTANTIATE_TEST_SUITE_P(Table, AnimatorBadData, ::testing::ValuesIn(kBadControllers), [](const auto& test_info) {
  std::string name = test_info.param.what;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
});

}  // namespace
}  // namespace sr::testing
