#pragma once
// What an input source reports: one event per change, in the order it happened, shaped after
// SDL's events so the desktop source is a one-to-one translation.
//
// Coordinates here are the *device's* (SDL's): mouse positions in window pixels with the origin
// at the top-left and y growing downwards; finger positions normalised to 0…1 of the window,
// also from the top-left. `Input` turns them into screen pixels with the origin at the
// bottom-left and y growing upwards, the convention the game is written in (a finger
// dragged up gives a positive delta y, which looks up).

#include "platform/input/gamepad.h"
#include "platform/input/key.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>
#include <variant>

namespace sr::input {

// SDL_KEYDOWN / SDL_KEYUP. Also carries mouse and pad buttons when a source prefers to report
// them as keys; the SDL source uses the dedicated events below.
struct KeyEvent {
  Key key = Key::None;
  bool down = false;
  bool repeat = false;  ///< An auto-repeat of a held key: never an edge.
};

// SDL_MOUSEMOTION. In relative mode (cursor locked) `position` stays put and `delta` moves.
// The SDL source drops motion and button events whose `which` is SDL_TOUCH_MOUSEID, so that a
// touch is not counted twice.
struct MouseMotionEvent {
  glm::vec2 position{0.0f};  ///< Window pixels, top-left origin.
  glm::vec2 delta{0.0f};     ///< Pixels moved, y down positive (SDL's xrel, yrel).
};

// SDL_MOUSEBUTTONDOWN / UP. Buttons are numbered as `Key::Mouse0…4` (0 left, 1 right,
// 2 middle): the SDL source maps SDL_BUTTON_LEFT → 0, SDL_BUTTON_RIGHT → 1, SDL_BUTTON_MIDDLE → 2.
struct MouseButtonEvent {
  int button = 0;
  bool down = false;
  glm::vec2 position{0.0f};  ///< Window pixels, top-left origin.
};

// SDL_MOUSEWHEEL: notches, y positive away from the user.
struct MouseWheelEvent {
  glm::vec2 delta{0.0f};
};

// SDL_FINGERDOWN / SDL_FINGERMOTION / SDL_FINGERUP; `Cancel` when the system takes a touch away.
struct FingerEvent {
  enum class Action : std::uint8_t { Down, Motion, Up, Cancel };
  Action action = Action::Down;
  std::int64_t touchDevice = 0;  ///< SDL_TouchID.
  std::int64_t finger = 0;       ///< SDL_FingerID: unique among the device's current fingers.
  glm::vec2 position{0.0f};      ///< Normalised 0…1, top-left origin.
};

// SDL_CONTROLLERAXISMOTION, with SDL's −32768…32767 already scaled to −1…1 (triggers 0…1).
struct PadAxisEvent {
  int device = 0;  ///< SDL_JoystickID (instance id).
  PadAxis axis = PadAxis::LeftX;
  float value = 0.0f;
};

// SDL_CONTROLLERBUTTONDOWN / UP.
struct PadButtonEvent {
  int device = 0;
  PadButton button = PadButton::A;
  bool down = false;
};

// SDL_CONTROLLERDEVICEADDED / REMOVED. For "added" the SDL source opens the controller first
// and reports its instance id and SDL_GameControllerName; a pad added twice keeps one entry.
struct PadDeviceEvent {
  int device = 0;
  bool added = false;
  std::string name;  ///< Only for `added`.
};

// SDL_WINDOWEVENT_FOCUS_GAINED / LOST. Losing focus releases every held key and mouse button
// and cancels every touch, so that nothing stays stuck while the window does not see the ups.
struct FocusEvent {
  bool focused = true;
};

// Scripted sources only (tests, the bot): holds a named axis at `value`, raw and smoothed,
// until cleared, whatever its bindings read.
struct AxisOverrideEvent {
  std::string axis;
  bool active = true;  ///< false clears the override.
  float value = 0.0f;
};

// Scripted sources only: holds a named button down (`held`) or lets it go, on top of its bindings.
struct ButtonOverrideEvent {
  std::string button;
  bool held = true;
};

using InputEvent = std::variant<KeyEvent, MouseMotionEvent, MouseButtonEvent, MouseWheelEvent,
                                FingerEvent, PadAxisEvent, PadButtonEvent, PadDeviceEvent,
                                FocusEvent, AxisOverrideEvent, ButtonOverrideEvent>;

}  // namespace sr::input
