// The window's own share of the input: its event queue and the cursor rules.
#include "gl_fixture.h"
#include "platform/desktop/sdl_input_source.h"
#include "platform/input/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace sr {
namespace {

// Opens a real window and puts events on SDL's own queue, so PumpEvents is tested on the path that
// real events take. The source here has no input attached, and what it receives stays countable.
class WindowQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    window = testing::OpenTestWindow({320, 200}, error);
    if (!window) GTEST_SKIP() << "no window: " << error;
    // Opening a window queues events of its own; without the flush they would be added to the
    // pending counts.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  // SDL_PushEvent needs a pointer, so the event is taken by value. A failing ASSERT leaves only
  // this helper, not the test that called it.
  static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); }
  static SDL_Event Key(SDL_Scancode code, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    return e;
  }
  std::unique_ptr<Window> window;
  SdlInputSource source;
};

TEST_F(WindowQueue, CtrlQAndTheCloseButtonQuitAndEveryEventReachesTheInput) {
  Push(Key(SDL_SCANCODE_Q));
  WindowEvents events = window->PumpEvents(source);
  EXPECT_FALSE(events.quit) << "Q alone is a key like any other";
  // No BeginFrame empties the source in this test, so the count grows from 1 here to 2 after the
  // second key.
  EXPECT_EQ(source.pending().size(), 1u);

  Push(Key(SDL_SCANCODE_Q, KMOD_LCTRL));
  events = window->PumpEvents(source);
  EXPECT_TRUE(events.quit);
  EXPECT_EQ(source.pending().size(), 2u) << "the game still sees the key";

  SDL_Event close{};
  close.type = SDL_QUIT;
  Push(close);
  EXPECT_TRUE(window->PumpEvents(source).quit);

  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(focus);
  events = window->PumpEvents(source);
  // An optional tells a pump without focus news from a loss of focus. It must hold a value before
  // it is read.
  ASSERT_TRUE(events.focus.has_value());
  EXPECT_FALSE(*events.focus);
  EXPECT_FALSE(events.quit);
}

// Captured only while the game locks the cursor, the window has the focus and touch mode is off;
// in touch mode the left button stands in for a finger.
TEST_F(WindowQueue, TheCursorIsCapturedOnlyWhileLockedFocusedAndNotInTouchMode) {
  struct Case {
    bool locked, focused, touch;
    bool captured, shown;
  };
  // The last row repeats the first, to check that capture returns after other states.
  const Case cases[] = {
      {true, true, false, true, false},   {true, false, false, false, true}, {true, true, true, false, false},
      {false, true, false, false, true},  {false, true, true, false, true},  {true, true, false, true, false},
  };
  // One input and one window serve all rows, so each row also tests the change from the row
  // before.
  input::Input input;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "locked " << c.locked << " focused " << c.focused << " touch " << c.touch);
    input.SetCursorLocked(c.locked);
    // The game hides the cursor whenever it locks it. In the second row the window still shows it,
    // because without focus the game's wish does not count.
    input.SetCursorVisible(!c.locked);
    input.SetTouchMode(c.touch);
    window->ApplyCursor(input, c.focused, source);
    EXPECT_EQ(window->cursorCaptured(), c.captured);
    EXPECT_EQ(window->cursorShown(), c.shown);
    EXPECT_EQ(source.touchEmulation(), c.touch);
  }
}

}  // namespace
}  // namespace sr
