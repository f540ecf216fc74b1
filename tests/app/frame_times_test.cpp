#include "app/frame_times.h"

#include <gtest/gtest.h>

namespace sr::app {
namespace {

TEST(FrameTimes, HoldsOnlyTheMostRecentFrames) {
  FrameTimes times(100);
  EXPECT_EQ(times.Percentile(0.5), 0.0) << "no frames yet";
  // A long session: the slow start falls out of the window, the recent frames decide.
  for (int i = 0; i < 1000; ++i) times.Add(100.0);
  for (int i = 0; i < 250; ++i) times.Add(i % 100 + 1.0);  // 1 .. 100 ms, evenly
  EXPECT_EQ(times.size(), 100u);
  EXPECT_EQ(times.capacity(), 100u);
  EXPECT_NEAR(times.Percentile(0.5), 50.0, 1.0);
  EXPECT_NEAR(times.Percentile(0.99), 99.0, 1.0);
  EXPECT_EQ(times.Percentile(0.0), 1.0);
  EXPECT_EQ(times.Percentile(1.0), 100.0);
}

}  // namespace
}  // namespace sr::app
