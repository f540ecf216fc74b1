// A recorded sequence of SDL events, fed through the device source into the input, gives the
// touches, keys, buttons and axes a player would expect; a virtual SDL game controller drives
// the pad axes end to end.

#include "platform/desktop/sdl_input_source.h"
#include "platform/input/input.h"
#include "support/test_paths.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace sr {
namespace {

using input::Key;
using input::TouchPhase;

// The zeroed event leaves modifiers and repeat count at 0; only the type and the scancode are set.
SDL_Event KeyEvent(SDL_Scancode code, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = code;
  return e;
}
// Positions are window pixels from the top left, with y growing downwards. The relative part is
// given separately, so a test can state a movement that does not follow from the last position.
// Passing SDL_TOUCH_MOUSEID as which marks an event that SDL made from a touch.
SDL_Event Motion(int x, int y, int dx, int dy, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  return e;
}
SDL_Event Button(Uint8 button, bool down, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}
// Finger positions are fractions of the window, not pixels. The touch id stays the same, so the
// finger id alone tells one finger from another.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 5;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
SDL_Event Focus(bool gained) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  return e;
}

// Joins a device source to an input that uses the game's own map. The source is declared first and
// so destroyed last, which keeps it alive as long as the input it was added to.
class SdlInput : public ::testing::Test {
 protected:
  SdlInput() {
    input::InputMapLoad load = input::LoadInputMap(testing::SourceDir() / "data/input.yaml");
    // An ASSERT would not compile here, because it returns from the function and a constructor
    // cannot return a value.
    EXPECT_TRUE(load.ok());
    input.SetMap(std::move(load.map));
    input.AddSource(source);
    // The expected numbers rest on this size: finger fractions are scaled by 1280 and 720, and y
    // is turned over as 720 - y.
    source.SetWindowSize({1280, 720}, {1280, 720});
  }
  // All events are queued before BeginFrame takes them in, so the events of one call count as
  // happening in the same frame.
  void Frame(const std::vector<SDL_Event>& events) {
    for (const SDL_Event& e : events) source.Push(e);
    input.BeginFrame(1.0f / 60.0f);
  }
  SdlInputSource source;
  input::Input input;
};

TEST_F(SdlInput, RecordedEventsGiveTouchesKeysAndAxes) {
  // The finger at 0.25, 0.5 lands on 1280 * 0.25 = 320 and 720 * 0.5 = 360, the same point as the
  // mouse copy below. The copy comes last, so if it were let through it would move the mouse
  // position and press the left button.
  Frame({KeyEvent(SDL_SCANCODE_D, true), Motion(600, 300, 10, -5), Button(SDL_BUTTON_RIGHT, true, 600, 300),
         Finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f),
         // SDL's mouse copy of the touch: dropped, the finger above stands for it.
         Button(SDL_BUTTON_LEFT, true, 320, 360, SDL_TOUCH_MOUSEID), Motion(320, 360, 1, 1, SDL_TOUCH_MOUSEID)});
  EXPECT_TRUE(input.GetKeyDown(Key::D));
  EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), 1.0f);
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 1.0f) << "10 pixels × 0.1";
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), 0.5f) << "5 pixels up × 0.1";
  // 720 - 300 = 420. The copied motion to 320, 360 has left no trace.
  EXPECT_EQ(input.MousePosition(), glm::vec2(600, 420)) << "bottom-left origin";
  EXPECT_TRUE(input.GetMouseButton(1)) << "SDL's button 3 is our right button";
  EXPECT_FALSE(input.GetMouseButton(0));
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(320, 360));

  // The finger goes right by 0.05 * 1280 = 64 pixels and up by 0.25 * 720 = 180. Neither 0.3f nor
  // the product is exact, hence the tolerance in the checks.
  Frame({Finger(SDL_FINGERMOTION, 77, 0.3f, 0.25f), KeyEvent(SDL_SCANCODE_D, false), Button(SDL_BUTTON_MIDDLE, true, 600, 300)});
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_NEAR(input.GetTouch(0).deltaPosition.x, 64.0f, 1e-3f);
  EXPECT_NEAR(input.GetTouch(0).deltaPosition.y, 180.0f, 1e-3f) << "dragged up";
  EXPECT_TRUE(input.GetKeyUp(Key::D));
  EXPECT_TRUE(input.GetMouseButtonDown(2));
  // The mouse axes hold the movement of one frame only; without a motion event they fall back to
  // 0.
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 0.0f);

  // A lifted finger is still listed in the frame in which it ends, so that the game can see the
  // Ended phase.
  Frame({Finger(SDL_FINGERUP, 77, 0.3f, 0.25f), KeyEvent(SDL_SCANCODE_W, true)});
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(input.GetKey(Key::W));

  // W and the right button are still held and no release event is sent for them, so the loss of
  // focus has to release them by itself.
  Frame({Focus(false)});
  EXPECT_EQ(input.TouchCount(), 0);
  EXPECT_FALSE(input.GetKey(Key::W)) << "released when the window loses focus";
  EXPECT_FALSE(input.GetMouseButton(1));
}

TEST_F(SdlInput, MouseStandsInForATouchWhileTheCursorIsFree) {
  source.SetTouchEmulation(true);
  Frame({Button(SDL_BUTTON_LEFT, true, 640, 360)});
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(640, 360));
  EXPECT_FALSE(input.GetMouseButton(0)) << "one press, not two";
  // The motion event carries no button. It moves the touch because the press of the frame before
  // is still held; y becomes 720 - 300 = 420.
  Frame({Motion(700, 300, 60, -60)});
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_NEAR(input.GetTouch(0).position.x, 700.0f, 1e-3f);
  EXPECT_NEAR(input.GetTouch(0).position.y, 420.0f, 1e-3f);
  Frame({Button(SDL_BUTTON_LEFT, false, 700, 300)});
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);

  // Touch emulation stays switched on; the lock alone overrides it.
  source.SetCursorLocked(true);  // aiming: the button is the mouse's again
  Frame({Button(SDL_BUTTON_LEFT, true, 640, 360)});
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  EXPECT_EQ(input.TouchCount(), 0);
}

TEST_F(SdlInput, VirtualControllerDrivesPadAxesAndButtons) {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  // The skip returns at once, so the subsystem that was started above has to be closed first.
  if (index < 0) {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    GTEST_SKIP() << "no virtual joysticks: " << SDL_GetError();
  }
  // Passes on what SDL itself has queued, all within one frame.
  auto drain = [&] {
    SDL_Event e;
    std::vector<SDL_Event> events;
    while (SDL_PollEvent(&e)) events.push_back(e);
    Frame(events);
  };
  // Attaching queues a device event. The source must receive it before the joystick is looked up
  // below, since SDL finds by instance id only joysticks that are open.
  drain();
  ASSERT_EQ(input.GetJoystickNames().size(), 1u);

  SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  ASSERT_NE(joystick, nullptr);
  // These are the ends of SDL's 16-bit axis range: -32768 reads as -1, and a trigger at 32767 is
  // fully pulled.
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
  // SDL turns the values set above into events when joysticks are updated, so this comes before
  // the queue is drained.
  SDL_JoystickUpdate();
  drain();
  EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), -1.0f);
  EXPECT_TRUE(input.GetKey(Key::PadA));
  EXPECT_TRUE(input.GetKey(Key::PadTriggerRight));

  // The removal also arrives as an event and is handled before the subsystem closes.
  SDL_JoystickDetachVirtual(index);
  drain();
  EXPECT_TRUE(input.GetJoystickNames().empty());
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
}  // namespace sr
