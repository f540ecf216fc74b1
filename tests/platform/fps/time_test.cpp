/*
 * Checks that a requested time scale is held between 0.1 and 1, and that a global pause stops game
 * time and then restores the earlier scale. GlobalPause is reached through static calls, yet its
 * state belongs to the engine.
 */
#include "platform/fps/global_pause.h"
#include "platform/fps/time_utility.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

namespace sr::testing {
namespace {

TEST(TimeUtility, ClampsToTheSupportedRangeWithAWarning) {
  TestEngine test;
  struct Case {
    float asked, applied;
    bool warns;
  };
  for (const Case& c : {Case{0.5f, 0.5f, false}, Case{0.01f, 0.1f, true}, Case{0.1f, 0.1f, false},
                        Case{1.0f, 1.0f, false}, Case{3.0f, 1.0f, true}, Case{0.0f, 0.1f, true}}) {
    // Otherwise the warning from 0.01 would still be there for 0.1, which must not warn.
    test.logs().Clear();
    EXPECT_FLOAT_EQ(fps::TimeUtility::SetTimeScale(c.asked), c.applied);
    EXPECT_FLOAT_EQ(test->time().timeScale, c.applied);
    EXPECT_EQ(test.logs().Contains(log::Level::Warning, "clamped"), c.warns) << c.asked;
  }
}

TEST(GlobalPause, StopsGameTimeAndGivesBackTheScaleItStopped) {
  TestEngine test;
  int changes = 0;
  Subscription watch = fps::GlobalPause::changed().Subscribe([&](bool) { ++changes; });
  test->time().timeScale = 0.4f;
  fps::GlobalPause::SetPaused(true);
  // The repeat must neither notify again nor replace the saved 0.4. One stop and one resume make
  // two changes.
  fps::GlobalPause::SetPaused(true);
  const float before = test->time().time;
  test.Step(30);
  EXPECT_FLOAT_EQ(test->time().time, before);
  fps::GlobalPause::SetPaused(false);
  EXPECT_FLOAT_EQ(test->time().timeScale, 0.4f);
  EXPECT_EQ(changes, 2);
  EXPECT_FALSE(fps::GlobalPause::IsPaused());
}

TEST(GlobalPause, BelongsToItsEngine) {
  {
    // Destroyed at the end of this block while still paused.
    TestEngine paused;
    fps::GlobalPause::SetPaused(true);
    EXPECT_TRUE(fps::GlobalPause::IsPaused());
  }
  TestEngine next;
  EXPECT_FALSE(fps::GlobalPause::IsPaused()) << "a new engine starts unpaused";
  EXPECT_FLOAT_EQ(next->time().timeScale, 1.0f);
}

}  // namespace
}  // namespace sr::testing
