// The scripted pad: its script is checked line by line, and the pad it plugs in reaches the
// input through SDL's controller mapping as a real pad would, at the frames the script names.

#include "platform/desktop/sdl_input_source.h"
#include "platform/desktop/virtual_pad.h"
#include "platform/input/input.h"
#include "support/test_paths.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace sr {
namespace {

TEST(VirtualPadScript, ReadsTimedEventsAndNamesTheLineAndFieldOfAFault) {
  std::string error;
  // Five lines give three events: the comment line and the blank line yield nothing, and the text
  // after # is cut off. Two events share frame 90, so equal frames are allowed; only going back is
  // a fault.
  const auto events = ParseVirtualPadScript("# walk\n30 LeftY -1  # forward\n\n90 LeftY 0\n90 A 1\n", "pad.txt", error);
  EXPECT_EQ(error, "");
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].frame, 30);
  // A control is either an axis or a button, and std::get throws if the event holds the other
  // kind.
  EXPECT_EQ(std::get<input::PadAxis>(events[0].control), input::PadAxis::LeftY);
  EXPECT_FLOAT_EQ(events[0].value, -1.0f);
  EXPECT_EQ(std::get<input::PadButton>(events[2].control), input::PadButton::A);

  struct Case {
    const char* text;
    const char* error;
  };
  // Line numbers start at 1. The frame order case compares a line with the one above it: 10 after
  // 20 is refused.
  const Case cases[] = {
      {"10 LeftY\n", "pad.txt:1: expected 'frame control value'"},
      {"1 A 1\nx A 1\n", "pad.txt:2: frame: expected a whole number, 0 or more, got 'x'"},
      {"-2 A 1\n", "pad.txt:1: frame: expected a whole number, 0 or more, got '-2'"},
      {"20 A 1\n10 A 0\n", "pad.txt:2: frame: 10 comes before the line above's 20"},
      {"1 Jump 1\n", "pad.txt:1: control: no pad axis or button named 'Jump'"},
      {"1 A 0.5\n", "pad.txt:1: value: a button is 1 (down) or 0 (up), got 0.5"},
      {"1 TriggerLeft -1\n", "pad.txt:1: value: TriggerLeft reads 0 to 1, got -1"},
      {"1 RightX 2\n", "pad.txt:1: value: RightX reads -1 to 1, got 2"},
      {"1 RightX fast\n", "pad.txt:1: value: expected a number, got 'fast'"},
      {"1 A 1 now\n", "pad.txt:1: unexpected 'now' after the value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Emptied so that a message from the case before cannot be mistaken for this one's.
    error.clear();
    // One fault drops the whole script: in the case with a bad second line, the good first line is
    // not returned either.
    EXPECT_TRUE(ParseVirtualPadScript(c.text, "pad.txt", error).empty());
    EXPECT_EQ(error, c.error);
  }
}

TEST(VirtualPad, PlaysItsScriptThroughSdlsControllerMapping) {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "virtual_pad_test.txt";
  // The stream closes with the statement, so the script is complete on disk when Attach reads it.
  // Frame 0 has no entry.
  std::ofstream(file) << "1 LeftY -1\n2 TriggerRight 0.5\n2 TriggerLeft 1\n3 A 1\n4 LeftY 0\n4 A 0\n";
  std::string error;
  auto pad = VirtualPad::Attach(file, error);
  // The file is gone before the first Step, so playing must not need its path again.
  std::filesystem::remove(file);
  if (!pad) {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    GTEST_SKIP() << error;
  }
  SdlInputSource source;
  input::Input input(input::LoadInputMap(testing::SourceDir() / "data/input.yaml").map);
  input.AddSource(source);
  // The order matters: Step sets the controls, the poll hands SDL's events to the source, and
  // BeginFrame reads the source. The pad is tested for null because the last call comes after it
  // is unplugged.
  auto frame = [&](int n) {
    if (pad) pad->Step(n);
    SDL_Event e;
    while (SDL_PollEvent(&e)) source.Push(e);
    input.BeginFrame(1.0f / 60.0f);
  };
  // Lets the source meet the new pad before the script moves anything at frame 1.
  frame(0);
  ASSERT_EQ(input.GetJoystickNames(), std::vector<std::string>{VirtualPad::kName});
  frame(1);
  // The script's LeftY -1 is the stick pushed up, which the input map turns into +1 on Vertical.
  EXPECT_FLOAT_EQ(input.GetAxisRaw("Vertical"), 1.0f) << "stick forward";
  EXPECT_FALSE(input.GetButton("Fire1")) << "the triggers rest at 0";
  frame(2);
  ASSERT_EQ(input.Gamepads().size(), 1u);
  // The value passes through SDL's 16-bit axis, so 0.5 comes back only nearly exact.
  EXPECT_NEAR(input.Gamepads()[0].Axis(input::PadAxis::TriggerRight), 0.5f, 0.01f);
  EXPECT_NEAR(input.Gamepads()[0].Axis(input::PadAxis::TriggerLeft), 1.0f, 0.01f);
  EXPECT_FALSE(input.GetKey(input::Key::PadA));
  frame(3);
  EXPECT_TRUE(input.GetButtonDown("Jump"));
  frame(4);
  EXPECT_TRUE(input.GetButtonUp("Jump"));
  EXPECT_FLOAT_EQ(input.GetAxisRaw("Vertical"), 0.0f);
  // The last script line is for frame 4, so nothing remains after that step.
  EXPECT_TRUE(pad->Done());

  // Destroying the pad removes the device; the next frame delivers the removal while SDL's
  // controller subsystem is still running.
  pad.reset();  // unplugged
  frame(5);
  EXPECT_TRUE(input.GetJoystickNames().empty());
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

TEST(VirtualPad, AMissingOrWrongScriptPlugsNothingIn) {
  std::string error;
  // SDL's controller subsystem is not started here: a script that cannot be read fails before any
  // device is needed.
  EXPECT_FALSE(VirtualPad::Attach("/nonexistent/pad.txt", error));
  EXPECT_EQ(error, "/nonexistent/pad.txt: cannot be read");
}

}  // namespace
}  // namespace sr
