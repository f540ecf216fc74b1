/*
 * Plays scripted finger, mouse and focus events into the input and checks what can be read back in
 * each frame. A test first queues events with script.At(frame), then calls RunTo to bring the
 * input to a frame and reads the state that holds there. Phases and deltas belong to a single
 * frame, so the checks go through the frames in rising order.
 */
#include "input_fixture.h"

#include <cmath>

namespace sr::input {
namespace {

// Normalised device coordinates do not hold every pixel exactly; a thousandth of a pixel is fine.
constexpr float kPixel = 1e-3f;

::testing::AssertionResult Near(glm::vec2 actual, glm::vec2 expected) {
  // Each axis is checked on its own; a NaN fails, since comparisons with it are false.
  if (std::abs(actual.x - expected.x) <= kPixel && std::abs(actual.y - expected.y) <= kPixel) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not (" << expected.x
                                       << ", " << expected.y << ")";
}

using TouchTest = InputTest;

TEST_F(TouchTest, AFingerGoesThroughItsPhasesWithDeltasAcrossFrames) {
  script.At(0).TouchBegin(7, {900, 300});
  script.At(1).TouchMove(7, {910, 305});
  // Frame 2: the finger rests.
  script.At(3).TouchMove(7, {915, 305}).TouchMove(7, {930, 290});  // Two motions in one frame add up.
  script.At(4).TouchEnd(7, {931, 290});

  struct Expect {
    TouchPhase phase;
    glm::vec2 position;
    glm::vec2 delta;
  };
  // One row per frame. Deltas count from the previous frame's position, not the previous event: in
  // frame 3 they are 930 - 910 = 20 and 290 - 305 = -15. The lift brings its own last step, 931 -
  // 930 = 1.
  const Expect expected[] = {
      {TouchPhase::Began, {900, 300}, {0, 0}},
      {TouchPhase::Moved, {910, 305}, {10, 5}},
      {TouchPhase::Stationary, {910, 305}, {0, 0}},
      {TouchPhase::Moved, {930, 290}, {20, -15}},
      {TouchPhase::Ended, {931, 290}, {1, 0}},
  };
  for (int frame = 0; frame < 5; ++frame) {
    SCOPED_TRACE(frame);
    RunTo(frame);
    ASSERT_EQ(input.TouchCount(), 1);
    const Touch& touch = input.GetTouch(0);
    EXPECT_EQ(touch.fingerId, 0);  // The input numbers fingers itself, from 0.
    EXPECT_EQ(touch.phase, expected[frame].phase) << TouchPhaseName(touch.phase);
    EXPECT_TRUE(Near(touch.position, expected[frame].position));
    EXPECT_TRUE(Near(touch.deltaPosition, expected[frame].delta));
  }
  RunTo(5);
  EXPECT_EQ(input.TouchCount(), 0);
}

TEST_F(TouchTest, FingerIdsAreTheLowestFreeAndReusedAsPhonesDo) {
  script.At(0).TouchBegin(100, {100, 100});
  script.At(1).TouchBegin(200, {1000, 100});
  script.At(2).TouchEnd(100);
  script.At(4).TouchBegin(300, {500, 500});

  RunTo(1);
  ASSERT_EQ(input.TouchCount(), 2);
  EXPECT_EQ(input.GetTouch(0).fingerId, 0);
  EXPECT_EQ(input.GetTouch(1).fingerId, 1);
  EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);

  RunTo(2);
  ASSERT_EQ(input.TouchCount(), 2);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Near(input.GetTouch(0).position, {100, 100}));  // Ends where it last was.

  // Frame 3 has passed too, so the touch that ended in frame 2 is gone and its number is free.
  RunTo(4);
  ASSERT_EQ(input.TouchCount(), 2);
  EXPECT_EQ(input.GetTouch(0).fingerId, 1);  // In the order the fingers went down.
  EXPECT_EQ(input.GetTouch(1).fingerId, 0);  // 0 was free again.
  EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
}

TEST_F(TouchTest, ATapInsideOneFrameShowsBeganThenEnded) {
  // Both events fall in frame 0, so the end is held over to frame 1; code that polls once per
  // frame sees both phases.
  script.At(0).TouchBegin(1, {200, 200}).TouchEnd(1);
  RunTo(0);
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  RunTo(1);
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  RunTo(2);
  EXPECT_EQ(input.TouchCount(), 0);
}

TEST_F(TouchTest, MotionWithoutDisplacementStaysStationary) {
  script.At(0).TouchBegin(1, {640, 360});
  // The event arrives but moves nothing: the phase follows the change of position, not the event.
  script.At(1).TouchMove(1, {640, 360});
  RunTo(1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
}

TEST_F(TouchTest, ADragMovesInEqualStepsAndLiftsAfterwards) {
  // 760 - 700 = 60 pixels in three steps gives 20 for each of frames 1 to 3.
  script.At(0).Drag(0, {700, 400}, {760, 400}, 3);
  RunTo(0);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  for (int frame = 1; frame <= 3; ++frame) {
    RunTo(frame);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_TRUE(Near(input.GetTouch(0).deltaPosition, {20, 0}));
  }
  RunTo(4);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Near(input.GetTouch(0).position, {760, 400}));
}

TEST_F(TouchTest, ScreenYGrowsUpwardsSoAnUpwardDragHasAPositiveDelta) {
  // Raw y runs downwards from 0 to 1 and is flipped: (1 - 0.8) × 500 = 100, then (1 - 0.6) × 500 =
  // 200, a delta of +100.
  input.SetScreenSize({1000, 500});
  script.At(0).Event(FingerEvent{FingerEvent::Action::Down, 0, 1, {0.9f, 0.8f}});  // Near the bottom.
  script.At(1).Event(FingerEvent{FingerEvent::Action::Motion, 0, 1, {0.9f, 0.6f}});
  RunTo(1);
  EXPECT_TRUE(Near(input.GetTouch(0).position, {900, 200}));
  EXPECT_TRUE(Near(input.GetTouch(0).deltaPosition, {0, 100}));
}

TEST_F(TouchTest, LosingFocusCancelsTouches) {
  script.At(0).TouchBegin(0, {10, 10});
  // No lift is scripted; the loss of focus alone ends the touch.
  script.At(2).Focus(false);
  RunTo(2);
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
  RunTo(3);
  EXPECT_EQ(input.TouchCount(), 0);
}

TEST_F(TouchTest, ThePrimaryPointerIsTheFirstTouchElseTheLeftMouseButton) {
  script.At(0).MouseMoveTo({50, 60}).MouseDown(0);
  script.At(1).TouchBegin(0, {300, 200});
  script.At(2).TouchEnd(0);
  script.At(3).MouseUp(0);

  RunTo(0);
  Pointer pointer = input.PrimaryPointer();
  EXPECT_TRUE(pointer.pressed && pointer.held);
  EXPECT_TRUE(Near(pointer.position, {50, 60}));

  RunTo(1);
  pointer = input.PrimaryPointer();
  EXPECT_TRUE(pointer.pressed && pointer.held);
  EXPECT_TRUE(Near(pointer.position, {300, 200}));

  RunTo(2);
  pointer = input.PrimaryPointer();
  // The touch is still the pointer in its Ended frame, so held is false although the mouse button
  // stays down until frame 3.
  EXPECT_TRUE(pointer.released && !pointer.held);

  RunTo(3);
  pointer = input.PrimaryPointer();
  EXPECT_TRUE(pointer.released && !pointer.pressed);
  EXPECT_TRUE(Near(pointer.position, {50, 60}));
}

}  // namespace
}  // namespace sr::input
