/*
 * Drives routines, delayed invokes and the frame clock through a test engine and checks what ran
 * and in which frame. The fixture puts one Clockwork component on an object; a test starts
 * routines or invokes on it, advances the engine with Step or RunFor, then reads the ticks and
 * labels they left behind. A started routine runs at once up to its first wait, so those records
 * can change before a frame is stepped. The clock tests at the end drive time through whole engine
 * frames, through a bare Time value, and with the clocks moved far ahead.
 */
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
  // Raised by the Tick operation and by each pass of Forever, so a test must use only one of the
  // two for the count to be readable.
  int ticks = 0;
  // Labels are pushed after a wait has ended, so their order shows which wait ended first.
  std::vector<std::string> done;

  void Tick() { ++ticks; }

  // The label is taken by value so that the coroutine frame owns a copy; a reference to the
  // caller's temporary string would dangle once the routine suspends.
  Routine WaitGame(float seconds, std::string label) {
    co_await Seconds{seconds};
    done.push_back(label);
  }
  Routine WaitReal(float seconds, std::string label) {
    co_await RealSeconds{seconds};
    done.push_back(label);
  }
  // Counts before it waits, so the start itself gives 1 and each later frame adds one. It has no
  // end of its own and must be stopped from outside.
  Routine Forever() {
    while (true) {
      ++ticks;
      co_await NextFrame{};
    }
  }
  // Starts several more routines of its own component from inside its step, then waits.
  Routine Spawner(int count) {
    // Waiting first moves the starts below out of the StartRoutine call and into a frame's
    // stepping of routines, where adding new ones could disturb the pass in progress.
    co_await NextFrame{};
    for (int i = 0; i < count; ++i) StartRoutine("spawned", WaitGame(0.05f, "spawned"));
    done.push_back("spawner");
    co_await NextFrame{};
    done.push_back("spawner-end");
  }
  // Ends itself in one of the ways a routine can, from inside its own step.
  Routine SelfStopper(int how) {
    // The wait makes the stop happen while a frame is resuming this routine, not inside the call
    // that started it.
    co_await NextFrame{};
    done.push_back("before");
    if (how == 0) StopRoutine("self");
    if (how == 1) StopAllRoutines();
    if (how == 2) gameObject().SetActive(false);
    // A stopped routine still runs on to this wait, so its coroutine frame has to last until here;
    // after that it must not be resumed, and "after" is never recorded.
    co_await NextFrame{};
    done.push_back("after");
  }
  Routine Outer() {
    done.push_back("outer-begin");
    // The inner routine is awaited directly, without StartRoutine, so it has no name of its own;
    // this one continues only when the inner one has finished.
    co_await WaitGame(0.1f, "inner");
    done.push_back("outer-end");
  }
};

// Registers Tick under a string, which is how Invoke and CancelInvoke refer to it.
SR_COMPONENT(Clockwork, Component) { type.Operation("Tick", &Clockwork::Tick); }

class Routines : public ::testing::Test {
 protected:
  // Members are built in declaration order, so the engine exists before the clock is made from it;
  // swapping the two declarations would use an engine that is not yet built.
  Routines() : clock(test->CreateObject("Clock").AddComponent<Clockwork>()) {}
  TestEngine test;
  // Not owned: the component goes with its object, so a test that destroys the object must not use
  // this pointer afterwards.
  Clockwork* clock;
};

TEST_F(Routines, GameTimeWaitsStretchWithTheTimeScaleAndStandStillAtZero) {
  test->time().timeScale = 0.5f;
  clock->StartRoutine("slow", clock->WaitGame(1.0f, "game"));
  clock->StartRoutine("real", clock->WaitReal(1.0f, "real"));
  // At half scale, 1.05 s of real time is only about 0.525 s of game time, so the real wait has
  // ended and the game wait has not. The next second brings game time to about 1.025 s.
  test.RunFor(1.05f);
  EXPECT_THAT(clock->done, ::testing::ElementsAre("real"));
  test.RunFor(1.0f);
  EXPECT_THAT(clock->done, ::testing::ElementsAre("real", "game"));

  test->time().timeScale = 0;
  clock->StartRoutine("frozen", clock->WaitGame(0.01f, "frozen"));
  test.RunFor(2.0f);
  EXPECT_EQ(clock->done.size(), 2u);
  test->time().timeScale = 1;
  // Two frames are about 0.033 s of game time once the scale is 1 again, enough for the 0.01 s
  // wait that stood still for two real seconds.
  test.Step(2);
  EXPECT_EQ(clock->done.back(), "frozen");
}

TEST_F(Routines, StoppingByNameStopsOnlyThatName) {
  clock->StartRoutine("a", clock->WaitGame(0.1f, "a"));
  clock->StartRoutine("b", clock->WaitGame(0.1f, "b"));
  // A name may be shared by several running routines; the single stop below ends both of those
  // named "a".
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
  // Disabling the component does not pause the loop: 1 from the start plus 3 frames gives 4.
  test.Step(3);
  EXPECT_EQ(clock->ticks, 4);
  clock->gameObject().SetActive(false);
  test.Step(3);
  clock->gameObject().SetActive(true);
  test.Step(3);
  EXPECT_EQ(clock->ticks, 4);  // ended on deactivation, not resumed
  EXPECT_FALSE(clock->IsRunning("loop"));

  clock->StartRoutine("loop", clock->Forever());
  // A fresh loop is waiting at this point, so the destroy meets a live routine and not the one
  // that ended above.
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
    // Half a second outlasts the three frames of a pass (about 0.05 s), so the sibling cannot end
    // by itself. The one left over from pass 0 is still waiting in pass 1 and ends there together
    // with the new one.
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
  // A coroutine lambda keeps its captures in the closure object, not in the coroutine frame. The
  // lambda is therefore a named local that stays alive while the routine waits; calling a
  // temporary one would leave the captures dangling after the first suspension.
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
  // One cancel by name removes both pending calls.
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
  // Without a name it cancels the repeating call too, so letting time run again adds no ticks.
  clock->CancelInvoke();
  test->time().timeScale = 1;
  test.RunFor(1.0f);
  EXPECT_EQ(clock->ticks, 3);
}

TEST_F(Routines, InvokingAnUnknownOperationIsAnError) {
  clock->Invoke("NoSuchThing", 0.1f);
  // No frame has been stepped yet, so the name is looked up when Invoke is called and not when the
  // delay has passed.
  EXPECT_TRUE(test.logs().Contains(log::Level::Error, "NoSuchThing"));
}

TEST(Time, FrameTimeIsCappedThenScaled) {
  TestEngine test;
  test->time().timeScale = 0.5f;
  test.Step(1, 2.0f);  // a long hitch
  EXPECT_FLOAT_EQ(test->time().unscaledDeltaTime, 2.0f);
  // The cap comes before the scale. Scaling first would give the smaller of 1 s and the maximum,
  // not half the maximum. The unscaled delta keeps the full 2 s.
  EXPECT_FLOAT_EQ(test->time().deltaTime, test->time().maximumDeltaTime * 0.5f);
  EXPECT_EQ(test->time().frameCount, 1);
}

// Ten million frames of the engine's clock arithmetic, with no scene: the clocks run in double,
// so they neither drift from the sum of the frames nor stand still once a float step of 1/60 s
// would be lost (2^19 s and more).
TEST(Time, TenMillionFramesKeepEveryClockOnItsSum) {
  struct Case {
    float frameSeconds;
    float timeScale;
  };
  // Ten million frames come to about 166,667 s at 1/60 s and to 600,000 s at 0.06 s, which is past
  // 2^19 = 524,288 s. In the last case the game clock ends at 300,000 s while the real one reaches
  // 600,000 s.
  for (const Case& c : {Case{1.0f / 60.0f, 1.0f}, Case{0.06f, 1.0f}, Case{0.06f, 0.5f}}) {
    SCOPED_TRACE(::testing::Message() << c.frameSeconds << " s frames at scale " << c.timeScale);
    Time time;
    time.timeScale = c.timeScale;
    constexpr int kFrames = 10'000'000;
    long steps = 0;
    float lastTime = -1;
    bool alwaysAdvanced = true;
    for (int frame = 0; frame < kFrames; ++frame) {
      time.BeginFrame(c.frameSeconds);
      // A frame may hold no fixed step, one or several; the loop drains those that are due, pairs
      // each begin with an end, and then closes the frame's stepping once.
      while (time.BeginFixedStep()) {
        ++steps;
        time.EndFixedStep();
      }
      time.EndFixedSteps();
      // Beyond 2^19 s neighbouring float values lie 1/16 s apart, so the float time may stay equal
      // from one frame to the next. Over 1000 frames the clock gains at least 16 s, which must be
      // visible.
      if (frame % 1000 == 999) {
        alwaysAdvanced = alwaysAdvanced && time.time > lastTime;
        lastTime = time.time;
      }
    }
    const double real = static_cast<double>(c.frameSeconds) * kFrames;
    const double game = static_cast<double>(c.frameSeconds * c.timeScale) * kFrames;
    EXPECT_EQ(time.frameCount, kFrames);
    // The tolerance is relative: about 0.17 s on 166,667 s and 0.6 s on 600,000 s.
    EXPECT_NEAR(time.unscaledTimeAsDouble, real, 1e-6 * real);
    EXPECT_NEAR(time.timeAsDouble, game, 1e-6 * game);
    EXPECT_FLOAT_EQ(time.time, static_cast<float>(game));
    EXPECT_FLOAT_EQ(time.unscaledTime, static_cast<float>(real));
    EXPECT_TRUE(alwaysAdvanced);
    // One step per fixedDeltaTime of game time, none lost or doubled over the whole run.
    EXPECT_NEAR(static_cast<double>(steps), game / static_cast<double>(time.fixedDeltaTime), 1.0);
    EXPECT_NEAR(time.fixedTimeAsDouble, static_cast<double>(steps) * time.fixedDeltaTime, 1e-3);
  }
}

TEST(Time, WaitsAndInvokesKeepTheirLengthSixDaysIntoASession) {
  TestEngine test;
  Clockwork* clock = test->CreateObject("Clock").AddComponent<Clockwork>();
  test.Step();
  // Past 2^19 s a float clock no longer moves by 1/60 s a frame.
  Time& time = test->time();
  // The three clocks move before anything is scheduled, so start and deadline both lie beyond the
  // float limit. Moving them afterwards would make the waits below end at once.
  time.timeAsDouble = time.unscaledTimeAsDouble = time.fixedTimeAsDouble = 524'288.0 + 0.5;
  clock->StartRoutine("game", clock->WaitGame(0.25f, "game"));
  clock->StartRoutine("real", clock->WaitReal(0.5f, "real"));
  clock->Invoke("Tick", 0.25f);
  int frames = 0;
  std::vector<int> doneAt;
  // The frame limit ends the loop if a wait never finishes; the assertion after it then reports
  // what is missing.
  while (frames < 120 && clock->done.size() < 2) {
    test.Step();
    ++frames;
    if (doneAt.size() < clock->done.size()) doneAt.push_back(frames);
  }
  ASSERT_THAT(clock->done, ::testing::ElementsAre("game", "real"));
  EXPECT_EQ(doneAt[0], 15);  // 0.25 s of 1/60 s frames
  EXPECT_EQ(doneAt[1], 30);
  EXPECT_EQ(clock->ticks, 1);
}

}  // namespace
}  // namespace sr::testing
