/*
 * Checks that input is deterministic: the same events with the same frame lengths give the same
 * readable state, whether they come from a script or from a recording. Snapshot turns a frame's
 * state into text, ScriptASession supplies a busy run of events, and Dt supplies uneven frame
 * lengths. A recording goes from StartRecording and StopRecording through Write and Read, and is
 * then queued on a scripted source that feeds a second Input. Other tests pin the text format, its
 * error messages and the rule for events queued late.
 */
#include "input_fixture.h"

#include <fmt/format.h>

#include <sstream>

namespace sr::input {
namespace {

// Everything a reader could see in one frame, as text, so two runs compare line by line.
std::string Snapshot(const Input& input) {
  // Numbers are printed with fmt's default, the shortest text that reads back to the same value,
  // so even a tiny drift in a float makes the lines differ.
  std::string text = fmt::format("frame {} mouse {} {} delta {} {}", input.Frame(), input.MousePosition().x,
                                 input.MousePosition().y, input.MouseDelta().x, input.MouseDelta().y);
  for (int k = 1; k < kKeyCount; ++k) {
    const Key key = static_cast<Key>(k);
    // Idle keys are left out to keep a failed comparison short. The edges are tested too, since a
    // tap inside one frame is never seen as held.
    if (input.GetKey(key) || input.GetKeyDown(key) || input.GetKeyUp(key)) {
      text += fmt::format(" {}:{}{}{}", KeyName(key), int(input.GetKey(key)), int(input.GetKeyDown(key)),
                          int(input.GetKeyUp(key)));
    }
  }
  for (const Touch& touch : input.Touches()) {
    text += fmt::format(" touch{}:{}@{},{}+{},{}", touch.fingerId, TouchPhaseName(touch.phase), touch.position.x,
                        touch.position.y, touch.deltaPosition.x, touch.deltaPosition.y);
  }
  for (const AxisDef& axis : input.map().axes) {
    const AxisId id = input.FindAxis(axis.name);
    text += fmt::format(" [{}]{}/{}", axis.name, input.GetAxisRaw(id), input.GetAxis(id));
  }
  for (const ButtonDef& button : input.map().buttons) {
    const ButtonId id = input.FindButton(button.name);
    if (input.GetButton(id) || input.GetButtonDown(id) || input.GetButtonUp(id)) {
      text += fmt::format(" <{}>{}{}{}", button.name, int(input.GetButton(id)), int(input.GetButtonDown(id)),
                          int(input.GetButtonUp(id)));
    }
  }
  for (const std::string& name : input.GetJoystickNames()) text += " pad:" + name;
  return text;
}

// The inputs overlap on purpose of coverage: the drag by finger 1 starts while finger 0 is down,
// the override of Mouse Y lasts from frame 6 to 9, and the pad is removed with B still pressed and
// its stick pushed. Runs of 14 frames leave a few quiet ones after the last event at frame 10.
void ScriptASession(ScriptedInputSource& script) {
  script.At(0).PadAdded(3, "Wireless Gamepad").MouseMoveTo({640, 360});
  script.At(1).KeyDown(Key::W).TouchBegin(0, {1000, 300}).PadAxisTo(3, PadAxis::RightX, -0.7f);
  script.At(2).MouseMoveBy({3, 1}).Drag(1, {200, 200}, {260, 180}, 4);
  script.At(4).Tap(Key::Space).Click(0).TouchMove(0, {1010, 320});
  script.At(6).KeyDown(Key::A).KeyUp(Key::W).SetAxis("Mouse Y", 0.25f);
  script.At(7).PressButton("Reload").PadButtonDown(3, PadButton::B).Scroll({0, -1});
  script.At(9).TouchEnd(0).ClearAxis("Mouse Y").PadRemoved(3);
  script.At(10).KeyUp(Key::A).Focus(false);
}

// Frame lengths that vary, as a windowed run's do.
float Dt(int frame) { return 1.0f / 60.0f + 0.003f * static_cast<float>(frame % 3); }

TEST_F(InputTest, ARecordedSessionReplaysToTheSameStateFrameByFrame) {
  ScriptASession(script);
  // Recording starts before the first frame, so the replay can begin from a new Input with no
  // earlier state to restore.
  input.StartRecording();
  std::vector<std::string> original;
  for (int frame = 0; frame < 14; ++frame) {
    input.BeginFrame(Dt(frame));
    original.push_back(Snapshot(input));
  }
  const InputRecording recording = input.StopRecording();
  EXPECT_FALSE(input.Recording());
  ASSERT_EQ(recording.frames.size(), 14u);

  // Through the text form and back, then into a fresh input.
  std::stringstream text;
  recording.Write(text);
  InputRecording loaded;
  std::string error;
  ASSERT_TRUE(InputRecording::Read(text, loaded, error)) << error;
  ASSERT_EQ(loaded.entries.size(), recording.entries.size());

  Input replay(input.map());
  // The size, the queued events and the source are in place before the first replayed frame, so
  // frame 0 already sees them.
  replay.SetScreenSize(loaded.screenSize);
  ScriptedInputSource player;
  ScriptedInputSource::Queue(loaded, player);
  replay.AddSource(player);
  for (std::size_t i = 0; i < loaded.frames.size(); ++i) {
    replay.BeginFrame(loaded.frames[i].dt);
    EXPECT_EQ(Snapshot(replay), original[i]) << "frame " << i;
  }
  // Nothing may be left in the queue, which would mean that an event was never delivered.
  EXPECT_TRUE(player.Done());
}

TEST_F(InputTest, TheSameScriptTwiceGivesTheSameFrames) {
  ScriptASession(script);
  Input second(input.map());
  ScriptedInputSource script2;
  ScriptASession(script2);
  second.AddSource(script2);
  for (int frame = 0; frame < 14; ++frame) {
    input.BeginFrame(Dt(frame));
    second.BeginFrame(Dt(frame));
    EXPECT_EQ(Snapshot(input), Snapshot(second));
  }
}

TEST(InputRecording, TheTextFormIsReadableAndBadLinesSayWhere) {
  InputRecording recording;
  // The fractions here, such as 0.25 and 0.75, are exact in binary, so the expected text has no
  // rounding in it.
  recording.frames = {{0, 0.5f}, {1, 0.25f}};
  recording.entries = {{0, KeyEvent{Key::LeftShift, true, false}},
                       {0, FingerEvent{FingerEvent::Action::Down, 2, 9, {0.75f, 0.5f}}},
                       {1, PadDeviceEvent{4, true, "Xbox 360 Controller"}},
                       {1, AxisOverrideEvent{"Mouse X", true, -1.5f}}};
  std::ostringstream out;
  recording.Write(out);
  // Events follow the line of the frame they belong to. Names that may contain spaces come last on
  // their line, which is why the value -1.5 stands before Mouse X.
  EXPECT_EQ(out.str(),
            "stormreach-input 1\n"
            "screen 1280 720\n"
            "frame 0 0.5\n"
            "key LeftShift down\n"
            "finger 2 9 down 0.75 0.5\n"
            "frame 1 0.25\n"
            "padadded 4 Xbox 360 Controller\n"
            "axis set -1.5 Mouse X\n");

  InputRecording bad;
  std::string error;
  std::istringstream in("stormreach-input 1\nframe 0 0.5\nkey W down\nkey Dubya down\n");
  EXPECT_FALSE(InputRecording::Read(in, bad, error));
  EXPECT_EQ(error, "line 4: unknown key 'Dubya'");

  std::istringstream early("stormreach-input 1\nkey W down\n");
  EXPECT_FALSE(InputRecording::Read(early, bad, error));
  EXPECT_EQ(error, "line 2: an event before the first frame line");

  std::istringstream wrong("not a recording\n");
  EXPECT_FALSE(InputRecording::Read(wrong, bad, error));
  EXPECT_EQ(error, "line 1: expected 'stormreach-input 1'");
}

TEST_F(InputTest, NextMeansTheFrameAfterTheLastPolled) {
  RunTo(4);
  // Frame 4 was the last one polled, so Next means frame 5. Queuing alone changes nothing in the
  // input until the next BeginFrame, as the first check shows.
  script.Next().KeyDown(Key::Escape);
  script.At(2).KeyDown(Key::Tab);  // Already past: delivered at the next poll.
  EXPECT_FALSE(input.GetKey(Key::Escape));
  Step();
  EXPECT_EQ(input.Frame(), 5);
  EXPECT_TRUE(input.GetKeyDown(Key::Escape));
  EXPECT_TRUE(input.GetKeyDown(Key::Tab));
  EXPECT_TRUE(input.GetButtonDown("Pause"));
  EXPECT_TRUE(input.GetButtonDown("Cancel"));
  EXPECT_TRUE(script.Done());
}

}  // namespace
}  // namespace sr::input
