/*
 * Checks how key, mouse and pad events turn into the smoothed value from GetAxis and the raw one
 * from GetAxisRaw. A test queues events on the fixture's script by frame number, then RunTo polls
 * up to a frame and the reads describe that frame. RunTo only moves forward, so reads must go in
 * frame order. Apart from the test that sets its own map, expected values rest on data/input.yaml,
 * and retuning that map can break them.
 */
#include "input_fixture.h"

#include <cmath>

namespace sr::input {
namespace {

using AxesTest = InputTest;

// data/input.yaml: Horizontal keys with sensitivity 3 and gravity 3 units per second, so at
// 60 frames per second the smoothed value moves 0.05 a frame.
constexpr float kStep = 3.0f / 60.0f;

TEST_F(AxesTest, SmoothedEasesInAndOutWhileRawJumps) {
  script.At(0).KeyDown(Key::D);
  script.At(30).KeyUp(Key::D);
  const AxisId horizontal = input.FindAxis("Horizontal");
  ASSERT_TRUE(horizontal);

  for (int frame = 0; frame < 60; ++frame) {
    SCOPED_TRACE(frame);
    RunTo(frame);
    // Frame 0 already takes a step, hence frame + 1: 0.05 after frame 0, full at frame 19. The
    // release frame steps as well, hence frame - 29: 0.95 at frame 30 and 0 from frame 49.
    const float expected = frame < 30 ? std::min(1.0f, kStep * static_cast<float>(frame + 1))
                                      : std::max(0.0f, 1.0f - kStep * static_cast<float>(frame - 29));
    EXPECT_NEAR(input.GetAxis(horizontal), expected, 1e-5f);
    EXPECT_EQ(input.GetAxisRaw(horizontal), frame < 30 ? 1.0f : 0.0f);
  }
  EXPECT_EQ(input.GetAxis(horizontal), 0.0f);
}

TEST_F(AxesTest, SmoothingRunsOnTheFramesDt) {
  script.At(0).KeyDown(Key::W);
  // BeginFrame is called directly because RunTo passes a fixed 1/60 s. At 3 units per second, 0.1
  // s gives 0.3; the next 0.5 s would add 1.5 and is cut off at 1.
  input.BeginFrame(0.1f);
  EXPECT_NEAR(input.GetAxis("Vertical"), 0.3f, 1e-6f);
  input.BeginFrame(0.5f);
  EXPECT_EQ(input.GetAxis("Vertical"), 1.0f);  // Never past the target.
}

TEST_F(AxesTest, ReversingSnapsToZeroFirst) {
  script.At(0).KeyDown(Key::D);
  script.At(25).KeyUp(Key::D).KeyDown(Key::A);
  // Twenty steps fill the axis, so it is at 1 well before frame 25. That keeps the two outcomes
  // apart: -0.05 with the snap, 0.95 without it.
  RunTo(24);
  EXPECT_EQ(input.GetAxis("Horizontal"), 1.0f);
  RunTo(25);
  EXPECT_NEAR(input.GetAxis("Horizontal"), -kStep, 1e-6f);  // From 0, not from 1.
  EXPECT_EQ(input.GetAxisRaw("Horizontal"), -1.0f);
}

TEST_F(AxesTest, WithoutSnapAReversalTravelsBackThroughZero) {
  InputMap map;
  AxisBinding keys;
  keys.negative = {Key::A};
  keys.positive = {Key::D};
  keys.snap = false;
  map.axes.push_back({"Horizontal", {keys}});
  // Replaces the fixture's map before any frame has run. The binding keeps the default rates of
  // AxisBinding, which must also give 0.05 a frame for the expected 0.95.
  input.SetMap(std::move(map));

  script.At(0).KeyDown(Key::D);
  script.At(25).KeyUp(Key::D).KeyDown(Key::A);
  RunTo(25);
  EXPECT_NEAR(input.GetAxis("Horizontal"), 1.0f - kStep, 1e-6f);
}

TEST_F(AxesTest, OppositeKeysCancel) {
  script.At(0).KeyDown(Key::A).KeyDown(Key::D);
  RunTo(5);
  EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0.0f);
  EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
}

TEST_F(AxesTest, ArrowKeysAreASecondBindingOfTheSameDirection) {
  script.At(0).KeyDown(Key::UpArrow);
  RunTo(0);
  EXPECT_EQ(input.GetAxisRaw("Vertical"), 1.0f);
}

TEST_F(AxesTest, MouseAxesAreThisFramesMovementTimesSensitivity) {
  script.At(0).MouseMoveTo({640, 360});
  // Moves inside one frame add up, 10 + 5 and -4 + 0, and they start from the position set at
  // frame 0.
  script.At(1).MouseMoveBy({10, -4}).MouseMoveBy({5, 0});
  script.At(2).Scroll({0, 2});
  RunTo(1);
  // 15 pixels right and 4 down, × 0.1; no smoothing: raw and smoothed agree.
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 1.5f);
  EXPECT_FLOAT_EQ(input.GetAxisRaw("Mouse X"), 1.5f);
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), -0.4f);
  EXPECT_EQ(input.MouseDelta(), glm::vec2(15, -4));
  EXPECT_EQ(input.MousePosition(), glm::vec2(655, 356));
  RunTo(2);
  EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse ScrollWheel"), 0.2f);
  RunTo(3);
  EXPECT_EQ(input.GetAxis("Mouse ScrollWheel"), 0.0f);
}

TEST_F(AxesTest, PadSticksHaveADeadZoneAndTheStrongestBindingWins) {
  script.At(0).PadAdded(0, "Pad").PadAxisTo(0, PadAxis::LeftX, 0.1f).PadAxisTo(0, PadAxis::LeftY, -1.0f);
  script.At(1).PadAxisTo(0, PadAxis::LeftX, 0.595f);
  script.At(2).KeyDown(Key::D);
  RunTo(0);
  EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0.0f);   // Inside the 0.19 dead zone.
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1.0f);  // Stick pushed away: y is inverted.
  RunTo(1);
  EXPECT_NEAR(input.GetAxisRaw("Horizontal"), 0.5f, 1e-6f);  // (0.595 − 0.19) / 0.81
  EXPECT_NEAR(input.GetAxis("Horizontal"), 0.5f, 1e-6f);     // Pads are not smoothed.
  // Raw and smoothed values choose their strongest binding separately, so for this frame they come
  // from different devices.
  RunTo(2);
  EXPECT_EQ(input.GetAxisRaw("Horizontal"), 1.0f);           // The key beats the stick…
  EXPECT_NEAR(input.GetAxis("Horizontal"), 0.5f, 1e-6f);     // …but its smoothed 0.05 does not.
}

TEST_F(AxesTest, TheLeftTriggerAxisAlsoFollowsTheRightMouseButton) {
  script.At(0).MouseDown(1);
  script.At(1).MouseUp(1);
  RunTo(0);
  EXPECT_GT(input.GetAxis("LeftTrigger"), 0.5f);
  RunTo(1);
  EXPECT_EQ(input.GetAxis("LeftTrigger"), 0.0f);
}

TEST_F(AxesTest, AnOverrideHoldsTheAxisUntilCleared) {
  script.At(0).KeyDown(Key::D).SetAxis("Horizontal", -0.25f);
  // D has been down since frame 0, so clearing at frame 3 uncovers four steps, 0.2.
  script.At(3).ClearAxis("Horizontal");
  script.At(4).SetAxis("BotOnly", 0.75f);
  RunTo(2);
  EXPECT_EQ(input.GetAxis("Horizontal"), -0.25f);
  EXPECT_EQ(input.GetAxisRaw("Horizontal"), -0.25f);
  RunTo(3);
  EXPECT_EQ(input.GetAxisRaw("Horizontal"), 1.0f);
  EXPECT_NEAR(input.GetAxis("Horizontal"), 4 * kStep, 1e-6f);  // Smoothing went on underneath.
  RunTo(4);
  EXPECT_EQ(input.GetAxis("BotOnly"), 0.75f);  // A name the map lacks still reads back.
}

TEST_F(AxesTest, ATapInsideOneFrameNudgesTheAxis) {
  script.At(0).KeyDown(Key::D).KeyUp(Key::D);
  RunTo(0);
  // The key is up again by the end of the frame, yet the press still counts as held for this one
  // frame, so a quick tap is not lost.
  EXPECT_EQ(input.GetAxisRaw("Horizontal"), 1.0f);
  EXPECT_NEAR(input.GetAxis("Horizontal"), kStep, 1e-6f);
  RunTo(1);
  EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0.0f);
}

}  // namespace
}  // namespace sr::input
