/*
 * Translates SDL events into the engine's input events and queues them until the next poll. Push
 * handles one event at a time and appends to the queue in arrival order; Poll moves the queue to
 * the caller and empties it. Mouse positions go from window units to drawable pixels using the
 * sizes given to SetWindowSize, while finger positions stay fractions of the window. Opened
 * controllers are kept by instance id from their added event to their removed event, or until the
 * source is destroyed.
 */
#include "platform/desktop/sdl_input_source.h"

#include "platform/engine/log.h"

#include <SDL.h>

#include <algorithm>
#include <optional>

namespace sr {
namespace {

using input::Key;

std::optional<Key> KeyOf(SDL_Scancode code) {
  // Scan codes: the physical key, so WASD stays where it is on any layout.
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return Key(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
  // The ranges rely on Key's enumerators running in the same order as SDL's codes: SDL_SCANCODE_3
  // is 2 past SDL_SCANCODE_1, so it gives Alpha1 + 2. SDL places 0 after 9, on the main row and on
  // the keypad, so both zeros are handled in the switch instead.
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return Key(static_cast<int>(Key::Alpha1) + (code - SDL_SCANCODE_1));
  if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9) {
    return Key(static_cast<int>(Key::Keypad1) + (code - SDL_SCANCODE_KP_1));
  }
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) return Key(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
  switch (code) {
    case SDL_SCANCODE_0: return Key::Alpha0;
    case SDL_SCANCODE_KP_0: return Key::Keypad0;
    case SDL_SCANCODE_KP_ENTER: return Key::KeypadEnter;
    case SDL_SCANCODE_UP: return Key::UpArrow;
    case SDL_SCANCODE_DOWN: return Key::DownArrow;
    case SDL_SCANCODE_LEFT: return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT: return Key::RightArrow;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_RETURN: return Key::Return;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_DELETE: return Key::Delete;
    case SDL_SCANCODE_INSERT: return Key::Insert;
    case SDL_SCANCODE_HOME: return Key::Home;
    case SDL_SCANCODE_END: return Key::End;
    case SDL_SCANCODE_PAGEUP: return Key::PageUp;
    case SDL_SCANCODE_PAGEDOWN: return Key::PageDown;
    case SDL_SCANCODE_MINUS: return Key::Minus;
    case SDL_SCANCODE_EQUALS: return Key::Equals;
    case SDL_SCANCODE_LEFTBRACKET: return Key::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return Key::RightBracket;
    case SDL_SCANCODE_SEMICOLON: return Key::Semicolon;
    case SDL_SCANCODE_APOSTROPHE: return Key::Quote;
    case SDL_SCANCODE_COMMA: return Key::Comma;
    case SDL_SCANCODE_PERIOD: return Key::Period;
    case SDL_SCANCODE_SLASH: return Key::Slash;
    case SDL_SCANCODE_BACKSLASH: return Key::Backslash;
    case SDL_SCANCODE_GRAVE: return Key::BackQuote;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftControl;
    case SDL_SCANCODE_RCTRL: return Key::RightControl;
    case SDL_SCANCODE_LALT: return Key::LeftAlt;
    case SDL_SCANCODE_RALT: return Key::RightAlt;
    // Keys without a counterpart give nothing, and Push drops their events.
    default: return std::nullopt;
  }
}

// SDL numbers the buttons left 1, middle 2, right 3, then the side buttons.
std::optional<int> MouseButtonOf(Uint8 button) {
  // Right and middle change places against SDL's order: SDL's 3 becomes 1, and its 2 stays 2.
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return std::nullopt;
  }
}

float AxisValue(SDL_GameControllerAxis axis, Sint16 value) {
  if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
    // Triggers rest at 0 and run one way, so their range is 0 to 1, while sticks use -1 to 1.
    return std::clamp(value / 32767.0f, 0.0f, 1.0f);
  }
  // The negative side reaches -32768, and -32768 / 32767 is slightly below -1; the clamp brings it
  // back to -1.
  return std::clamp(value / 32767.0f, -1.0f, 1.0f);
}

}  // namespace

SdlInputSource::~SdlInputSource() {
  for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
}

void SdlInputSource::SetWindowSize(glm::ivec2 window, glm::ivec2 drawable) {
  // Sides are raised to at least 1, because a zero window side would divide by zero in the next
  // line and a zero drawable side would do so where Push computes finger positions. A window of
  // 800 × 600 with a drawable of 1600 × 1200 gives a scale of 2.
  drawable_ = glm::vec2(glm::max(drawable, glm::ivec2(1)));
  scale_ = drawable_ / glm::vec2(glm::max(window, glm::ivec2(1)));
}

void SdlInputSource::PushControllerAdded(int deviceIndex) {
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) {
    log::Warning("Game controller {} does not open: {}", deviceIndex, SDL_GetError());
    return;
  }
  // The added event carries a device index, which can shift as pads come and go. The other
  // controller events carry the instance id, so that is the key of the map.
  const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  if (controllers_.count(id)) {
    SDL_GameControllerClose(controller);  // SDL reports pads present at start twice
    return;
  }
  controllers_[id] = controller;
  const char* name = SDL_GameControllerName(controller);
  log::Info("Game controller connected: {}", name ? name : "Game controller");
  // SDL may have no name for a pad and return null, hence the fallback text.
  pending_.push_back(input::PadDeviceEvent{id, true, name ? name : "Game controller"});
}

void SdlInputSource::Push(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (std::optional<Key> key = KeyOf(event.key.keysym.scancode)) {
        // Auto-repeated presses are passed on with their flag set, so that the receiver can tell
        // them from a first press.
        pending_.push_back(input::KeyEvent{*key, event.type == SDL_KEYDOWN, event.key.repeat != 0});
      }
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      pending_.push_back(input::MouseMotionEvent{glm::vec2(event.motion.x, event.motion.y) * scale_,
                                                 glm::vec2(event.motion.xrel, event.motion.yrel) * scale_});
      // During an emulated touch, one motion produces two events: the mouse motion above and this
      // finger motion. The finger position is a fraction of the drawable: with a scale of 2 and a
      // drawable 1600 wide, x = 400 becomes 800 / 1600 = 0.5.
      if (emulatedDown_) {
        const glm::vec2 p = glm::vec2(event.motion.x, event.motion.y) * scale_ / drawable_;
        pending_.push_back(input::FingerEvent{input::FingerEvent::Action::Motion, SDL_MOUSE_TOUCHID, 0, p});
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID) break;
      const std::optional<int> button = MouseButtonOf(event.button.button);
      if (!button) break;
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      const glm::vec2 position = glm::vec2(event.button.x, event.button.y) * scale_;
      // The mode and the cursor lock matter only for the press. Once a touch is down, its release
      // goes out as a finger too, even if emulation was switched off or the cursor locked in
      // between; otherwise the finger would stay down. A release whose press went out as a mouse
      // button stays a mouse button.
      if (*button == 0 && (emulatedDown_ || (touchEmulation_ && !cursorLocked_ && down))) {
        using Action = input::FingerEvent::Action;
        pending_.push_back(input::FingerEvent{down ? Action::Down : Action::Up, SDL_MOUSE_TOUCHID, 0, position / drawable_});
        emulatedDown_ = down;
        break;
      }
      pending_.push_back(input::MouseButtonEvent{*button, down, position});
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
      // With a flipped direction SDL reports the wheel with opposite signs, and the factor turns
      // them back.
      const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      pending_.push_back(input::MouseWheelEvent{glm::vec2(event.wheel.preciseX, event.wheel.preciseY) * flip});
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      using Action = input::FingerEvent::Action;
      const Action action = event.type == SDL_FINGERDOWN ? Action::Down : event.type == SDL_FINGERUP ? Action::Up : Action::Motion;
      // SDL already gives touch positions as fractions of the window, so no scale is applied.
      pending_.push_back(input::FingerEvent{action, static_cast<std::int64_t>(event.tfinger.touchId),
                                            static_cast<std::int64_t>(event.tfinger.fingerId),
                                            glm::vec2(event.tfinger.x, event.tfinger.y)});
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      PushControllerAdded(event.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      // Here `which` is the instance id, not a device index. A device that was never opened here
      // is not in the map, and its removal is not reported.
      if (auto it = controllers_.find(event.cdevice.which); it != controllers_.end()) {
        SDL_GameControllerClose(it->second);
        controllers_.erase(it);
        pending_.push_back(input::PadDeviceEvent{event.cdevice.which, false, {}});
      }
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (event.caxis.axis < SDL_CONTROLLER_AXIS_MAX) {
        const auto axis = static_cast<SDL_GameControllerAxis>(event.caxis.axis);
        // The cast keeps the number, so PadAxis must list its axes in SDL's order; the same holds
        // for PadButton below.
        pending_.push_back(input::PadAxisEvent{event.caxis.which, static_cast<input::PadAxis>(axis), AxisValue(axis, event.caxis.value)});
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // Buttons numbered beyond what the engine knows are dropped before the cast.
      if (event.cbutton.button < input::kPadButtonCount) {
        pending_.push_back(input::PadButtonEvent{event.cbutton.which, static_cast<input::PadButton>(event.cbutton.button),
                                                 event.type == SDL_CONTROLLERBUTTONDOWN});
      }
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        const bool focused = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        if (!focused) emulatedDown_ = false;  // the input cancels every touch
        pending_.push_back(input::FocusEvent{focused});
      }
      break;
    default:
      break;
  }
}

void SdlInputSource::Poll(const input::PollContext&, std::vector<input::InputEvent>& out) {
  // Appends, so events already in `out` stay ahead of these.
  out.insert(out.end(), std::make_move_iterator(pending_.begin()), std::make_move_iterator(pending_.end()));
  pending_.clear();
}

}  // namespace sr
