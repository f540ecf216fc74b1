// The state machine: the switch rule, the transition pass, the three cadences of the
// controller, and the state assets as designers write them in data/ai.
#include "ai/actions.h"
#include "ai/decisions.h"
#include "ai_fixture.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/resources.h"
#include "platform/engine/math.h"

#include <functional>

namespace sr::testing {
namespace {

using PluggableAI::Action;
using PluggableAI::Decision;
using PluggableAI::State;

// A decision with a scripted answer that counts its questions; unless a test sets answer, it says
// yes.
struct Probe : Decision {
  std::function<bool()> answer = [] { return true; };
  int asked = 0;
  std::vector<float> askedAt;  // game time of each question
  bool Decide(NPCController& c) override {
    ++asked;
    askedAt.push_back(c.time().time);
    return answer();
  }
};

// Logs its hooks under its own name, so the order of calls can be compared as text. log must be
// set before the state holding it runs.
struct Recorder : Action {
  std::vector<std::string>* log = nullptr;
  void Act(NPCController&) override { log->push_back(name + ".Act"); }
  void OnEnter(NPCController&) override { log->push_back(name + ".OnEnter"); }
};

std::shared_ptr<State> MakeState(std::string name, float stateTime) {
  auto state = std::make_shared<State>();
  state->name = std::move(name);
  state->stateTime = stateTime;
  return state;
}

class StateMachine : public AiTest {
 protected:
  // A and B carry a recorder, C has none. A becomes the current state before the engine's next
  // frame, so the controller starts in it.
  StateMachine() {
    enemy = MakeEnemy({0, 0, 0});
    npc = enemy.npc;
    a = MakeState("A", 2);
    b = MakeState("B", 0);
    c = MakeState("C", 0);
    for (auto* s : {&a, &b}) {
      auto recorder = std::make_shared<Recorder>();
      recorder->name = (*s)->name;
      recorder->log = &calls;
      (*s)->actions.push_back(recorder);
    }
    npc->currentState = a;
  }
  TestEnemy enemy;
  NPCController* npc = nullptr;
  std::shared_ptr<State> a, b, c;
  std::vector<std::string> calls;
};

// One transition check of state A after `elapsed` seconds in it.
struct SwitchCase {
  const char* name;
  float stateTime;
  std::vector<float> checksAt;             // state clock at each check
  std::vector<bool> answers;               // the decision's answer at each check
  int transitions;                         // 1: A→(B|A); 2: adds a second one A→(C|A)
  const char* expected;                    // state after the last check
  float expectedClock;                     // stateTimeElapsed after it
};

// The clock has to be strictly past stateTime: 2.0 against 2 stays in A, 2.01 switches to B and
// sets the clock to 0. In the third row the yes at 1.9 comes too early and the no at 2.05 names A
// itself, so nothing happens and the clock keeps 2.05.
TEST_F(StateMachine, SwitchRuleTable) {
  const std::vector<SwitchCase> cases = {
      {"state time not yet elapsed", 2, {1.5f, 2.0f}, {true, true}, 1, "A", 2.0f},
      {"state time elapsed", 2, {2.01f}, {true}, 1, "B", 0.0f},
      {"a request at 1.9 s is not remembered", 2, {1.9f, 2.05f}, {true, false}, 1, "A", 2.05f},
      {"a target equal to the current state", 0, {3.0f}, {false}, 1, "A", 3.0f},
      {"two transitions want to switch: the first wins", 0, {0.5f}, {true}, 2, "B", 0.0f},
  };
  for (const SwitchCase& k : cases) {
    SCOPED_TRACE(k.name);
    a->stateTime = k.stateTime;
    auto first = std::make_shared<Probe>();
    auto second = std::make_shared<Probe>();
    std::size_t at = 0;
    // Captures at by reference, so the answer follows the loop below. It refers to this round's
    // locals, so state A must not be updated once the round has ended.
    first->answer = [&] { return k.answers[at]; };
    // The order is decision, target on yes, target on no; naming A for the no means staying.
    a->transitions = {{first, b, a}};
    if (k.transitions == 2) a->transitions.push_back({second, c, a});
    npc->currentState = a;
    calls.clear();
    for (at = 0; at < k.checksAt.size(); ++at) {
      npc->stateTimeElapsed = k.checksAt[at];
      npc->currentState->UpdateState(*npc);
      // Once A is left, a further check would run on another state and overwrite the clock.
      if (npc->currentState != a) break;
    }
    EXPECT_EQ(npc->currentState->name, k.expected);
    EXPECT_FLOAT_EQ(npc->stateTimeElapsed, k.expectedClock);
    if (k.transitions == 2) {
      EXPECT_EQ(second->asked, 1) << "later decisions are still asked";
    }
    if (npc->currentState == b) {
      EXPECT_EQ(calls, std::vector<std::string>{"A.OnEnter"}) << "the leaving state's hooks run, the entered one's not";
    } else {
      EXPECT_TRUE(calls.empty());
    }
  }
}

// A switch runs the hooks of the state being left, so the chase's growl is set on the way into the
// attack and the strike's log line appears on the way out of it.
TEST_F(StateMachine, LeavingChaseGrowlsAndLeavingAttackLogs) {
  auto chase = MakeState("Chase", 0);
  chase->actions.push_back(std::make_shared<PluggableAI::ChaseAction>());
  auto attack = MakeState("Attack", 0);
  auto strike = std::make_shared<PluggableAI::AttackAction>();
  strike->name = "Strike";
  strike->attackParam = "Attack";
  attack->actions.push_back(strike);
  test.Step(1);  // the controller starts
  npc->growlIDle = AudioClip::FromSamples("idle", 8000, 1, std::vector<std::int16_t>(8000, 1000));

  npc->currentState = chase;
  // Even with a stateTime of 0 the clock has to be above 0, and a switch resets it, so it is set
  // again before the way back.
  npc->stateTimeElapsed = 1;
  npc->TransitionToState(attack);
  EXPECT_EQ(npc->currentState, attack);
  EXPECT_EQ(npc->Source().clip(), npc->growlIDle) << "the chase's entry hook ran on leaving it";
  EXPECT_FALSE(test.logs().Contains("On Enter")) << "entering the attack calls nothing";

  npc->stateTimeElapsed = 1;
  npc->TransitionToState(chase);
  EXPECT_TRUE(test.logs().Contains(log::Level::Info, "On Enter Strike"));
}

TEST_F(StateMachine, DistanceDecisionIsStrictlyLess) {
  PluggableAI::DistanceDecision decision;
  // The engine has not stepped yet, so the test sets the target itself instead of leaving it to
  // the controller's start.
  npc->enemy = Ref<Transform>(&player->transform());
  player->transform().set_position({1.5f, 0, 0});
  npc->attackDistance = 1.5f;
  EXPECT_FALSE(decision.Decide(*npc)) << "exactly at attackDistance";
  EXPECT_FLOAT_EQ(decision.distCheck, 1.5f);
  npc->attackDistance = 1.501f;
  EXPECT_TRUE(decision.Decide(*npc));
  player->transform().set_position({0, 0, 1.6f});
  EXPECT_FALSE(decision.Decide(*npc));
}

// The last four decisions answer no even with alerted set; a yes from one of them would make the
// whole expression true.
TEST_F(StateMachine, ConditionalExitAnswersAlerted) {
  PluggableAI::ConditionalExit decision;
  EXPECT_FALSE(decision.Decide(*npc));
  npc->alerted = true;
  EXPECT_TRUE(decision.Decide(*npc));
  PluggableAI::LookDecision look;
  PluggableAI::ScanDecision scan;
  PluggableAI::IdleDecision idle;
  PluggableAI::ActiveStateDecision active;
  EXPECT_FALSE(look.Decide(*npc) || scan.Decide(*npc) || idle.Decide(*npc) || active.Decide(*npc));
}

// The probe's no names A itself, so the state and its clock run on undisturbed. The clock covers
// 121 frames, the starting one and the 120 counted. Two seconds allow 20 questions at 0.1 s;
// coming a frame late, after 7 frames instead of 6, still gives 17, above the lower limit of 15.
// Actions at 0.25 s give 2 / 0.25 = 8.
TEST_F(StateMachine, CadencesAwake) {
  auto probe = std::make_shared<Probe>();
  probe->answer = [] { return false; };
  a->stateTime = 0;
  a->transitions = {{probe, b, a}};
  npc->interval = 0.25f;
  npc->aiActive = true;
  test.Step(1);
  calls.clear();
  test.Step(120);  // two seconds
  EXPECT_NEAR(npc->stateTimeElapsed, 2.0f + 1.0f / 60, 1e-3f) << "the clock runs every frame";
  ASSERT_GE(probe->asked, 15);
  EXPECT_LE(probe->asked, 20);
  for (std::size_t i = 1; i < probe->askedAt.size(); ++i) {
    EXPECT_GE(probe->askedAt[i] - probe->askedAt[i - 1], 0.1f - 1e-4f) << "at most every 0.1 s";
  }
  EXPECT_NEAR(std::count(calls.begin(), calls.end(), "A.Act"), 8, 1) << "an action tick every 0.25 s";
}

// An interval of 0.25 s is 15 frames, and one frame late makes 16, so 120 frames hold 7 or 8
// ticks.
TEST_F(StateMachine, CadencesDormantAndDisabled) {
  auto probe = std::make_shared<Probe>();
  a->transitions = {{probe, b, a}};
  npc->interval = 0.25f;
  test.Step(1);
  calls.clear();
  test.Step(120);
  EXPECT_EQ(probe->asked, 0) << "no transitions while dormant";
  EXPECT_FLOAT_EQ(npc->stateTimeElapsed, 0.0f) << "no clock while dormant";
  const auto ticks = std::count(calls.begin(), calls.end(), "A.Act");
  EXPECT_GE(ticks, 7) << "the action tick goes on, a frame late each time";
  EXPECT_LE(ticks, 8);

  // The 30 frames off are half a second, long enough for a tick to fall due while the controller
  // is disabled. That ends the ticking, and enabling it again doesn't bring it back.
  npc->set_enabled(false);
  test.Step(30);
  npc->set_enabled(true);
  calls.clear();
  test.Step(120);
  EXPECT_TRUE(calls.empty()) << "a disabled controller's tick ends for good";
}

// aiActive is left unset, so the turn has to come from the action tick that goes on while dormant.
// The enemy starts facing +z, at right angles to a player on +x, where the dot product would be 0.
TEST_F(StateMachine, ADormantAttackerKeepsFacingTheTarget) {
  auto attack = MakeState("Attack", 0);
  auto strike = std::make_shared<PluggableAI::AttackAction>();
  strike->attackParam = "Attack";
  attack->actions.push_back(strike);
  npc->currentState = attack;
  player->transform().set_position({5, 0, 0});
  test.Step(30);
  EXPECT_NEAR(glm::dot(enemy.root->transform().forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-4f);
  EXPECT_TRUE(enemy.anim->GetBool("Attack"));
}

TEST_F(StateMachine, ATargetLeftEmptyIsThePlayer) {
  test.Step(1);
  EXPECT_EQ(npc->enemy.get(), &player->transform());
  EXPECT_FLOAT_EQ(npc->dist, npc->distanceToFlank);
}

// The assets as designers write them: states that name each other, decisions and actions by
// kind, and the errors a designer gets.
class StateAssets : public AiTest {};

// TIdle names TChase and TChase names TIdle back, so loading one asset has to follow the
// references round and end at the same object, not at a second copy.
TEST_F(StateAssets, AGraphWithACycleLoadsFromData) {
  test.AddData("ai/TIdle.yaml", "type: State\nactions: [TIdleAct]\ntransitions:\n"
                                "  - {decision: TNear, trueState: TChase, falseState: TIdle}\n");
  test.AddData("ai/TChase.yaml", "type: State\nstateTime: 0.5\nactions: [TChaseAct]\ntransitions:\n"
                                 "  - {decision: TNear, trueState: TChase, falseState: TIdle}\n");
  test.AddData("ai/TNear.yaml", "type: DistanceDecision\n");
  test.AddData("ai/TIdleAct.yaml", "type: IdleAction\n");
  test.AddData("ai/TChaseAct.yaml", "type: ChaseAction\n");
  auto idle = test->resources().Load<State>("TIdle");
  ASSERT_TRUE(idle) << LogText(test.logs());
  ASSERT_EQ(idle->transitions.size(), 1u);
  // States refer to each other by weak pointers, so the target has to be locked before use.
  const auto chase = idle->transitions[0].trueState.lock();
  ASSERT_TRUE(chase);
  EXPECT_EQ(chase->transitions[0].falseState.lock(), idle) << "the cycle closes on the same asset";
  EXPECT_FLOAT_EQ(chase->stateTime, 0.5f);
  EXPECT_TRUE(std::dynamic_pointer_cast<PluggableAI::DistanceDecision>(idle->transitions[0].decision));
  EXPECT_TRUE(std::dynamic_pointer_cast<PluggableAI::ChaseAction>(chase->actions[0]));
  EXPECT_EQ(chase->actions[0]->name, "TChaseAct");
}

// Weak pointers let the test watch the states without holding them. The inner engine goes at the
// end of its block; if the states owned one another, the cycle would keep them alive past that.
TEST_F(StateAssets, AGraphWithCyclesIsFreedWithItsEngine) {
  std::weak_ptr<State> idle;
  std::weak_ptr<State> chase;
  {
    TestEngine own({{"ai/FIdle.yaml", "type: State\ntransitions:\n"
                                      "  - {decision: FNear, trueState: FChase, falseState: FIdle}\n"},
                    {"ai/FChase.yaml", "type: State\ntransitions:\n"
                                       "  - {decision: FNear, trueState: FChase, falseState: FIdle}\n"},
                    {"ai/FNear.yaml", "type: DistanceDecision\n"}});
    idle = own->resources().Load<State>("FIdle");
    ASSERT_FALSE(idle.expired()) << LogText(own.logs());
    chase = idle.lock()->transitions[0].trueState;
    ASSERT_FALSE(chase.expired());
  }
  EXPECT_TRUE(idle.expired()) << "a state that names itself, or one naming it back, is still freed";
  EXPECT_TRUE(chase.expired());
}

// Apart from its one mistake, a state here refers to nothing but itself, so the first error is the
// one meant.
TEST_F(StateAssets, DesignerErrorsNameFileLineAndField) {
  struct Case {
    const char* name;
    const char* text;
    const char* fragment;
  };
  const std::vector<Case> cases = {
      {"EUnknownDecision", "type: State\ntransitions:\n  - {decision: Nowhere, trueState: EUnknownDecision, falseState: EUnknownDecision}\n",
       "no resource 'Nowhere'"},
      {"ENoFalse", "type: State\ntransitions:\n  - {decision: ~, trueState: ENoFalse}\n", "needs 'falseState'"},
      {"EWrongKind", "type: ChaseAction\n", "expected a State"},
      {"EBadField", "type: State\nstateTim: 2\n", "unknown field 'stateTim'"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    test.AddData(std::string("ai/") + k.name + ".yaml", k.text);
    // The context stands for a scene that asks for the asset; the error still has to name the
    // asset's own file.
    LoadContext context(&test.engine(), "scenes/Test.yaml");
    EXPECT_FALSE(test->resources().Load<State>(k.name, &context));
    // Fatal, because front() on an empty error list would be undefined.
    ASSERT_FALSE(context.ok());
    const std::string error = context.errors().front().ToString();
    EXPECT_NE(error.find(k.fragment), std::string::npos) << error;
    EXPECT_NE(error.find(std::string("ai/") + k.name + ".yaml"), std::string::npos) << error;
    if (std::string(k.name) != "EWrongKind") {
      EXPECT_GT(context.errors().front().line, 0) << error;
    }
  }
}

// The tilde is YAML's null and leaves a hole in both lists. A second of frames at an interval of
// 0.1 s runs the actions about ten times, yet one warning has to cover it all. Speed starts at 3
// so that the 0 shows the idle action ran.
TEST_F(StateAssets, AMissingDecisionOrActionIsLoggedOnceAndSkipped) {
  test.AddData("ai/Holes.yaml", "type: State\nactions: [~, Fine]\ntransitions:\n"
                                "  - {decision: ~, trueState: Holes, falseState: Holes}\n");
  test.AddData("ai/Fine.yaml", "type: IdleAction\n");
  auto holes = test->resources().Load<State>("Holes");
  ASSERT_TRUE(holes) << LogText(test.logs());
  TestEnemy enemy = MakeEnemy({0, 0, 0});
  enemy.npc->currentState = holes;
  enemy.npc->aiActive = true;
  enemy.npc->interval = 0.1f;
  enemy.anim->SetFloat("Speed", 3);
  test.Step(60);
  EXPECT_EQ(enemy.npc->currentState, holes);
  EXPECT_FLOAT_EQ(enemy.anim->GetFloat("Speed"), 0) << "the action after the hole still runs";
  EXPECT_EQ(test.logs().Count(log::Level::Warning, "AI state 'Holes'"), 1);
}

}  // namespace
}  // namespace sr::testing
