#include "probe.h"
#include "support/test_engine.h"

#include "platform/engine/registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace sr::testing {
namespace {

// Counts what its routines and invokes did.
class Clockwork : public Component {
 public:
  int ticks = 0;
  std::vector<std::string> done;

  void Tick() { ++ticks; }

  Routine WaitGame(float seconds, std::string label) {
    co_await Seconds{seconds};
    done.push_back(label);
  }
  Routine WaitReal(float seconds, std::string label) {
    co_await RealSeconds{seconds};
    done.push_back(label);
  }
  Routine Forever() {
    while (true) {
      ++ticks;
      co_await NextFrame{};
    }
  }
  // Starts several more routines of its own component from inside its step, then waits.
  Routine Spawner(int count) {
    co_await NextFrame{};
    for (int i = 0; i < count; ++i) StartRoutine("spawned", WaitGame(0.05f, "spawned"));
    done.push_back("spawner");
    co_await NextFrame{};
    done.push_back("spawner-end");
  }
  // Ends itself in one of the ways a routine can, from inside its own step.
  Routine SelfStopper(int how) {
    co_await NextFrame{};
    done.push_back("before");
    if (how == 0) StopRoutine("self");
    if (how == 1) StopAllRoutines();
    if (how == 2) gameObject().SetActive(false);
    co_await NextFrame{};
    done.push_back("after");
  }
  Routine Outer() {
    done.push_back("outer-begin");
    co_await WaitGame(0.1f, "inner");
    done.push_back("outer-end");
  }
};

SR_COMPONENT(Clockwork, Component) { type.Operation("Tick", &Clockwork::Tick); }

class Routines : public ::testing::Test {
 protected:
  Routines() : clock(test->CreateObject("Clock").AddComponent<Clockwork>()) {}
  TestEngine test;
  Clockwork* clock;
};

TEST_F(Routines, GameTimeWaitsStretchWithTheTimeScaleAndStandStillAtZero) {
  test->time().timeScale = 0.5f;
  clock->StartRoutine("slow", clock->WaitGame(1.0f, "game"));
  clock->StartRoutine("real", clock->WaitReal(1.0f, "real"));
  test.RunFor(1.05f);
  EXPECT_THAT(clock->done, ::testing::ElementsAre("real"));
  test.RunFor(1.0f);
  EXPECT_THAT(clock->done, ::testing::ElementsAre("real", "game"));

  test->time().timeScale = 0;
  clock->StartRoutine("frozen", clock->WaitGame(0.01f, "frozen"));
  test.RunFor(2.0f);
  EXPECT_EQ(clock->done.size(), 2u);
  test->time().timeScale = 1;
  test.Step(2);
  EXPECT_EQ(clock->done.back(), "frozen");
}

TEST_F(Routines, StoppingByNameStopsOnlyThatName) {
  clock->StartRoutine("a", clock->WaitGame(0.1f, "a"));
  clock->StartRoutine("b", clock->WaitGame(0.1f, "b"));
  clock->StartRoutine("a", clock->WaitGame(0.1f, "a2"));
  clock->StopRoutine("a");
  EXPECT_FALSE(clock->IsRunning("a"));
  test.RunFor(0.2f);
  EXPECT_THAT(clock->done, ::testing::ElementsAre("b"));
}

TEST_F(Routines, EndWithTheirObjectButNotWithTheirComponent) {
  clock->StartRoutine("loop", clock->Forever());
  EXPECT_EQ(clock->ticks, 1);  // runs to its first wait at once
  clock->set_enabled(false);
  test.Step(3);
  EXPECT_EQ(clock->ticks, 4);
  clock->gameObject().SetActive(false);
  test.Step(3);
  clock->gameObject().SetActive(true);
  test.Step(3);
  EXPECT_EQ(clock->ticks, 4);  // ended on deactivation, not resumed
  EXPECT_FALSE(clock->IsRunning("loop"));

  clock->StartRoutine("loop", clock->Forever());
  test->Destroy(&clock->gameObject());
  test.Step(3);  // stepping a routine of a freed component would crash under the sanitizers
}

TEST_F(Routines, ARoutineMayStartMoreOfItsOwnComponentWhileItRuns) {
  clock->StartRoutine("spawner", clock->Spawner(8));  // enough to outgrow any small storage
  test.RunFor(0.2f);
  EXPECT_EQ(std::count(clock->done.begin(), clock->done.end(), "spawned"), 8);
  EXPECT_THAT(clock->done, ::testing::Contains("spawner-end"));
}

TEST_F(Routines, ARoutineMayStopItselfOrDeactivateItsObject) {
  for (int how : {0, 1, 2}) {
    clock->gameObject().SetActive(true);
    clock->done.clear();
    clock->StartRoutine("self", clock->SelfStopper(how));
    clock->StartRoutine("sibling", clock->WaitGame(0.5f, "sibling"));
    test.Step(3);
    EXPECT_THAT(clock->done, ::testing::ElementsAre("before")) << how;
    EXPECT_FALSE(clock->IsRunning("self")) << how;
    EXPECT_EQ(clock->IsRunning("sibling"), how == 0) << how;
  }
}

TEST_F(Routines, NestedRoutinesResumeTheirParentWhenTheyEnd) {
  clock->StartRoutine("outer", clock->Outer());
  EXPECT_THAT(clock->done, ::testing::ElementsAre("outer-begin"));
  test.RunFor(0.15f);
  EXPECT_THAT(clock->done, ::testing::ElementsAre("outer-begin", "inner", "outer-end"));
}

TEST_F(Routines, UntilWaitsForItsCondition) {
  bool open = false;
  auto gate = [&]() -> Routine {
    co_await Until{[&] { return open; }};
    clock->done.push_back("open");
  };
  clock->StartRoutine("gate", gate());
  test.Step(5);
  EXPECT_TRUE(clock->done.empty());
  open = true;
  test.Step();
  EXPECT_THAT(clock->done, ::testing::ElementsAre("open"));
}

TEST_F(Routines, InvokesRunOnGameTimeAndCancelledOnesNever) {
  clock->Invoke("Tick", 0.5f);
  clock->Invoke("Tick", 0.5f);
  clock->CancelInvoke("Tick");
  EXPECT_FALSE(clock->IsInvoking("Tick"));
  test.RunFor(1.0f);
  EXPECT_EQ(clock->ticks, 0);

  clock->InvokeRepeating("Tick", 0.1f, 0.25f);
  test.RunFor(0.6f + 1e-3f);  // calls at 0.1, 0.35, 0.6
  EXPECT_EQ(clock->ticks, 3);
  test->time().timeScale = 0;
  test.RunFor(1.0f);
  EXPECT_EQ(clock->ticks, 3);
  clock->CancelInvoke();
  test->time().timeScale = 1;
  test.RunFor(1.0f);
  EXPECT_EQ(clock->ticks, 3);
}

TEST_F(Routines, InvokingAnUnknownOperationIsAnError) {
  clock->Invoke("NoSuchThing", 0.1f);
  EXPECT_TRUE(test.logs().Contains(log::Level::Error, "NoSuchThing"));
}

TEST(Time, FrameTimeIsCappedThenScaled) {
  TestEngine test;
  test->time().timeScale = 0.5f;
  test.Step(1, 2.0f);  // a long hitch
  EXPECT_FLOAT_EQ(test->time().unscaledDeltaTime, 2.0f);
  EXPECT_FLOAT_EQ(test->time().deltaTime, test->time().maximumDeltaTime * 0.5f);
  EXPECT_EQ(test->time().frameCount, 1);
}

}  // namespace
}  // namespace sr::testing
