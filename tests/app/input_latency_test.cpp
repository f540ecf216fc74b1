#include "app/input_latency.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

namespace sr::app {
namespace {

glm::quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

// The frames a motion takes to show are counted from the frame its event arrived in; a view
// that never turns is given up on, and a motion while another is followed is not counted.
TEST(InputLatency, CountsFramesFromArrivalToTheFirstTurnedView) {
  InputLatency latency;
  latency.BeforeFrame(0, true, Yaw(0));
  latency.AfterFrame(0, Yaw(0.5f));  // shown at once
  latency.BeforeFrame(1, true, Yaw(0.5f));
  latency.AfterFrame(1, Yaw(0.5f));
  latency.BeforeFrame(2, true, Yaw(0.5f));  // still following the motion of frame 1
  latency.AfterFrame(2, Yaw(0.5f));
  latency.BeforeFrame(3, false, Yaw(0.5f));
  latency.AfterFrame(3, Yaw(1.0f));  // two frames late
  latency.BeforeFrame(4, true, Yaw(1.0f));
  for (int f = 4; f < 4 + InputLatency::kGiveUpFrames + 1; ++f) latency.AfterFrame(f, Yaw(1.0f));
  latency.BeforeFrame(20, false, Yaw(1.0f));
  latency.AfterFrame(20, Yaw(3.0f));  // a turn with no motion behind it is not counted
  EXPECT_EQ(latency.moves(), 3);
  EXPECT_EQ(latency.sameFrame(), 1);
  EXPECT_EQ(latency.later(), 1);
  EXPECT_EQ(latency.worst(), 2);
  EXPECT_EQ(latency.never(), 1);
  EXPECT_EQ(latency.Line(),
            "Mouse to view: 3 moves; 1 shown in the frame they arrived in, 1 later (worst 2 frames of lag), 1 not shown");
  EXPECT_EQ(InputLatency().Line(), "");
}

}  // namespace
}  // namespace sr::app
