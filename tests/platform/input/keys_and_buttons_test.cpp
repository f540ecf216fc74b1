/*
 * Checks held states and press and release edges for keys, mouse buttons, named buttons and game
 * pads. Scripted events are delivered as frames are polled, and a Down or Up read is true only in
 * the frame where that edge happened. A named button combines its bindings, so its edges come from
 * the combined state and not from a single key. Pad buttons reach the same reads as keys, which is
 * why connecting and removing pads also shows up in keys, buttons and axes. The three fixture
 * names are aliases of InputTest, so each test starts with a fresh input, the map from
 * data/input.yaml and an empty script.
 */
#include "input_fixture.h"

#include "platform/engine/log.h"

namespace sr::input {
namespace {

using KeysTest = InputTest;

TEST_F(KeysTest, DownOnlyOnTheFirstFrameUpOnlyOnTheReleaseFrame) {
  script.At(2).KeyDown(Key::W);
  script.At(5).KeyUp(Key::W);
  for (int frame = 0; frame <= 7; ++frame) {
    SCOPED_TRACE(frame);
    RunTo(frame);
    EXPECT_EQ(input.GetKeyDown(Key::W), frame == 2);
    // The release frame already reads as not held: the press at 2 and the release at 5 give held
    // on frames 2, 3 and 4.
    EXPECT_EQ(input.GetKey(Key::W), frame >= 2 && frame < 5);
    EXPECT_EQ(input.GetKeyUp(Key::W), frame == 5);
    EXPECT_FALSE(input.GetKey(Key::S));
  }
}

TEST_F(KeysTest, AutoRepeatIsNeverAnEdge) {
  script.At(0).KeyDown(Key::Space);
  // The last field of the event marks it as an auto-repeat. Such an event keeps the key held but
  // must not give a second press.
  script.At(1).Event(KeyEvent{Key::Space, true, true});
  script.At(2).Event(KeyEvent{Key::Space, true, true});
  RunTo(0);
  EXPECT_TRUE(input.GetKeyDown(Key::Space));
  RunTo(1);
  EXPECT_FALSE(input.GetKeyDown(Key::Space));
  EXPECT_TRUE(input.GetKey(Key::Space));
  RunTo(2);
  EXPECT_FALSE(input.GetKeyDown(Key::Space));
}

TEST_F(KeysTest, APressAndReleaseInsideOneFrameGivesBothEdges) {
  script.At(0).KeyDown(Key::R).KeyUp(Key::R);
  RunTo(0);
  EXPECT_TRUE(input.GetKeyDown(Key::R));
  EXPECT_TRUE(input.GetKeyUp(Key::R));
  // The held state is the one at the end of the frame, so a tap this short shows only in its
  // edges. Code that polls GetKey alone would miss it.
  EXPECT_FALSE(input.GetKey(Key::R));
  EXPECT_TRUE(input.GetButtonDown("Reload"));
  EXPECT_TRUE(input.GetButtonUp("Reload"));
  RunTo(1);
  EXPECT_FALSE(input.GetKeyDown(Key::R));
  EXPECT_FALSE(input.GetButtonDown("Reload"));
}

TEST_F(KeysTest, TapAndHoldReleaseOnTheirFrames) {
  // Tap lets go on the next frame and Hold after the given number of frames: E is released at
  // frame 1, Q at 0 + 3 = 3.
  script.At(0).Tap(Key::E).Hold(Key::Q, 3);
  RunTo(0);
  EXPECT_TRUE(input.GetKeyDown(Key::E) && input.GetKeyDown(Key::Q));
  RunTo(1);
  EXPECT_TRUE(input.GetKeyUp(Key::E));
  EXPECT_TRUE(input.GetKey(Key::Q));
  RunTo(3);
  EXPECT_TRUE(input.GetKeyUp(Key::Q));
}

TEST_F(KeysTest, MouseButtonsAreKeysToo) {
  // Click stays down for one frame, so its release edge comes at frame 1.
  script.At(0).MouseMoveTo({200, 100}).Click(1);
  RunTo(0);
  EXPECT_TRUE(input.GetMouseButtonDown(1));
  EXPECT_TRUE(input.GetKeyDown(Key::Mouse1));
  EXPECT_TRUE(input.GetMouseButton(1));
  EXPECT_FALSE(input.GetMouseButton(0));
  EXPECT_EQ(input.MousePosition(), glm::vec2(200, 100));
  RunTo(1);
  EXPECT_TRUE(input.GetMouseButtonUp(1));
  EXPECT_FALSE(input.GetMouseButton(1));
}

TEST_F(KeysTest, LosingFocusReleasesHeldKeys) {
  script.At(0).KeyDown(Key::LeftShift).MouseDown(0);
  // No key-up is scripted, so both releases come from the loss of focus alone. They must still
  // give Up edges, or code waiting for a release would never see one.
  script.At(3).Focus(false);
  RunTo(3);
  EXPECT_TRUE(input.GetKeyUp(Key::LeftShift));
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  EXPECT_FALSE(input.AnyKey());
}

TEST_F(KeysTest, AnyKey) {
  script.At(1).KeyDown(Key::F5);
  RunTo(0);
  EXPECT_FALSE(input.AnyKey());
  RunTo(1);
  EXPECT_TRUE(input.AnyKeyDown());
  RunTo(2);
  EXPECT_TRUE(input.AnyKey());
  EXPECT_FALSE(input.AnyKeyDown());
}

TEST(KeyNames, EveryKeyRoundTripsThroughItsName) {
  // Starts at 1 because value 0 is not a real key, and the name "None" must not parse either. A
  // key that has no name of its own, or shares one with another key, fails the round trip.
  for (int k = 1; k < kKeyCount; ++k) {
    const Key key = static_cast<Key>(k);
    EXPECT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
  }
  EXPECT_EQ(KeyName(Key::Alpha1), "Alpha1");
  EXPECT_EQ(KeyName(Key::LeftControl), "LeftControl");
  EXPECT_EQ(KeyName(Key::F12), "F12");
  EXPECT_EQ(KeyName(Key::Mouse0), "Mouse0");
  EXPECT_EQ(KeyName(Key::PadA), "PadA");
  EXPECT_EQ(KeyName(PadKey(PadButton::DpadRight)), "PadDpadRight");
  EXPECT_FALSE(KeyFromName("None"));
  EXPECT_FALSE(KeyFromName("w"));  // Names are case-sensitive.
}

// ---- Named buttons ----

using ButtonsTest = InputTest;

TEST_F(ButtonsTest, AButtonIsHeldWhileAnyOfItsBindingsIs) {
  // Crouch: LeftControl, C, PadB.
  script.At(0).PadAdded(0, "Pad");
  // The bindings overlap from here to frame 5: LeftControl, then C, then pad B, with no frame
  // where nothing is held. That makes one long press with a single Down at frame 1 and a single Up
  // at frame 6.
  script.At(1).KeyDown(Key::LeftControl);
  script.At(2).KeyDown(Key::C);         // A second binding while the first is held: no new edge.
  script.At(3).KeyUp(Key::LeftControl);  // C still holds it.
  script.At(4).PadButtonDown(0, PadButton::B);
  script.At(5).KeyUp(Key::C);
  script.At(6).PadButtonUp(0, PadButton::B);

  const ButtonId crouch = input.FindButton("Crouch");
  ASSERT_TRUE(crouch);
  // Indexed by frame number, frames 0 to 7.
  const struct {
    bool held, down, up;
  } expected[] = {
      {false, false, false}, {true, true, false}, {true, false, false}, {true, false, false},
      {true, false, false},  {true, false, false}, {false, false, true}, {false, false, false},
  };
  for (int frame = 0; frame < 8; ++frame) {
    SCOPED_TRACE(frame);
    RunTo(frame);
    EXPECT_EQ(input.GetButton(crouch), expected[frame].held);
    EXPECT_EQ(input.GetButtonDown(crouch), expected[frame].down);
    EXPECT_EQ(input.GetButtonUp(crouch), expected[frame].up);
  }
}

TEST_F(ButtonsTest, KeyboardMouseAndPadBindingsEachPressTheirButtons) {
  // The pad has id 4 although it is the only one, so an id must not be taken for a position in a
  // list.
  script.At(0).PadAdded(4, "Pad");
  // The gaps between events matter: Space is released at frame 2 and the click at frame 6, so the
  // pad presses at frames 3 and 7 find the button up and give a new Down edge.
  script.At(1).Tap(Key::Space);
  script.At(3).PadButtonDown(4, PadButton::A);
  script.At(5).Click(0);
  script.At(7).PadAxisTo(4, PadAxis::TriggerRight, 0.8f);
  script.At(8).PadAxisTo(4, PadAxis::TriggerRight, 0.2f);

  RunTo(1);
  EXPECT_TRUE(input.GetButtonDown("Jump"));
  RunTo(3);
  EXPECT_TRUE(input.GetButtonDown("Jump"));
  EXPECT_TRUE(input.GetButtonDown("Submit"));  // PadA is bound to both.
  EXPECT_TRUE(input.GetKey(Key::PadA));
  RunTo(5);
  EXPECT_TRUE(input.GetButtonDown("Fire1"));
  RunTo(6);
  EXPECT_TRUE(input.GetButtonUp("Fire1"));
  RunTo(7);
  EXPECT_TRUE(input.GetButtonDown("Fire1"));  // The trigger past half-way.
  EXPECT_TRUE(input.GetKey(Key::PadTriggerRight));
  RunTo(8);
  EXPECT_TRUE(input.GetButtonUp("Fire1"));
}

TEST_F(ButtonsTest, ABotCanPressAButtonByName) {
  script.At(1).PressButton("Interact");
  // A press by name acts as one more binding of the button. Shift joins at frame 4 without a new
  // edge, and letting go by name at frame 5 gives no Up while Shift is down.
  script.At(3).ButtonDown("Run");
  script.At(4).KeyDown(Key::LeftShift);
  script.At(5).ButtonUp("Run");  // Shift still holds it.
  RunTo(1);
  EXPECT_TRUE(input.GetButtonDown("Interact"));
  EXPECT_TRUE(input.GetButton("Interact"));
  RunTo(2);
  EXPECT_TRUE(input.GetButtonUp("Interact"));
  RunTo(3);
  EXPECT_TRUE(input.GetButtonDown("Run"));
  RunTo(4);
  EXPECT_FALSE(input.GetButtonDown("Run"));
  RunTo(5);
  EXPECT_TRUE(input.GetButton("Run"));
  EXPECT_FALSE(input.GetButtonUp("Run"));
}

TEST_F(ButtonsTest, AnUnknownNameReadsNothingAndIsReportedOnce) {
  log::Capture capture;
  Step();
  EXPECT_FALSE(input.GetButton("Fire9"));
  EXPECT_FALSE(input.GetButtonDown("Fire9"));
  EXPECT_EQ(input.GetAxis("Sideways"), 0.0f);
  EXPECT_EQ(input.GetAxisRaw("Sideways"), 0.0f);
  // Two reads of each unknown name must leave one log line, so a read repeated each frame cannot
  // flood the log.
  EXPECT_EQ(capture.Count(log::Level::Error, "button \"Fire9\" is not in the input map"), 1);
  EXPECT_EQ(capture.Count(log::Level::Error, "axis \"Sideways\" is not in the input map"), 1);
  EXPECT_FALSE(input.FindButton("Fire9"));
}

// ---- Game pads ----

using PadTest = InputTest;

TEST_F(PadTest, JoystickNamesFollowPadsBeingAddedAndRemoved) {
  script.At(1).PadAdded(10, "Xbox Series Controller");
  script.At(2).PadAdded(11, "PS4 Controller");
  // Names are listed in order of connection, and removing the first pad moves the second up, so an
  // index into this list does not identify a pad for good.
  script.At(3).PadRemoved(10);
  script.At(4).PadRemoved(11);
  script.At(5).PadRemoved(99);  // Never connected: nothing happens.

  RunTo(0);
  EXPECT_TRUE(input.GetJoystickNames().empty());
  RunTo(1);
  EXPECT_EQ(input.GetJoystickNames(), std::vector<std::string>{"Xbox Series Controller"});
  RunTo(2);
  EXPECT_EQ(input.GetJoystickNames(), (std::vector<std::string>{"Xbox Series Controller", "PS4 Controller"}));
  RunTo(3);
  EXPECT_EQ(input.GetJoystickNames(), std::vector<std::string>{"PS4 Controller"});
  RunTo(4);
  EXPECT_TRUE(input.GetJoystickNames().empty());
  RunTo(5);
  EXPECT_TRUE(input.GetJoystickNames().empty());
}

TEST_F(PadTest, ARemovedPadLetsGoOfItsButtonsAndSticks) {
  script.At(0).PadAdded(1, "A").PadAdded(2, "B");
  // Both pads hold A, and they share one PadA key. It may be released only when the last pad
  // holding it is gone.
  script.At(1).PadButtonDown(1, PadButton::A).PadButtonDown(2, PadButton::A).PadAxisTo(1, PadAxis::LeftX, 1.0f);
  script.At(2).PadRemoved(1);
  script.At(3).PadRemoved(2);
  RunTo(1);
  EXPECT_TRUE(input.GetButton("Jump"));
  EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), 1.0f);
  RunTo(2);
  EXPECT_TRUE(input.GetButton("Jump"));  // Pad 2 still holds A.
  EXPECT_FALSE(input.GetButtonUp("Jump"));
  // Only pad 1 had moved its stick, so its removal takes the axis straight back to 0.
  EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0.0f);
  RunTo(3);
  EXPECT_TRUE(input.GetButtonUp("Jump"));
  EXPECT_FALSE(input.GetKey(Key::PadA));
}

TEST_F(PadTest, EventsForAPadNeverAddedAreIgnored) {
  // Without a PadAdded for id 5 first, its events must neither press anything nor create a pad.
  script.At(0).PadButtonDown(5, PadButton::A).PadAxisTo(5, PadAxis::LeftX, 1.0f);
  RunTo(0);
  EXPECT_FALSE(input.GetKey(Key::PadA));
  EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
  EXPECT_TRUE(input.Gamepads().empty());
}

}  // namespace
}  // namespace sr::input
