#pragma once
// Game pads in SDL's game-controller layout: the buttons and axes of one connected pad.

#include "platform/input/key.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sr::input {

// Same order as SDL_GameControllerButton, so the SDL source converts by value.
enum class PadButton : std::uint8_t {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight,
  Count
};

// Same order as SDL_GameControllerAxis. Sticks read −1…1 with SDL's signs (x right, y *down*
// positive); triggers read 0…1.
enum class PadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

inline constexpr int kPadButtonCount = static_cast<int>(PadButton::Count);
inline constexpr int kPadAxisCount = static_cast<int>(PadAxis::Count);

// A trigger counts as the held button `PadTriggerLeft`/`PadTriggerRight` past this value.
inline constexpr float kTriggerButtonThreshold = 0.5f;

std::string_view PadButtonName(PadButton button);  // "A", "LeftShoulder", …
std::optional<PadButton> PadButtonFromName(std::string_view name);
std::string_view PadAxisName(PadAxis axis);  // "LeftX", "TriggerLeft", …
std::optional<PadAxis> PadAxisFromName(std::string_view name);

// The key through which `Input::GetKey` reads the button of any pad (PadButton::A → Key::PadA).
Key PadKey(PadButton button);

// One connected pad as the input sees it this frame.
struct Gamepad {
  int device = 0;    ///< The source's id for the pad (SDL's joystick instance id).
  std::string name;  ///< As the device reports it; listed by `Input::GetJoystickNames`.
  std::array<float, kPadAxisCount> axes{};  ///< Sticks −1…1, triggers 0…1.
  std::bitset<kPadButtonCount> buttons;     ///< Held buttons.

  float Axis(PadAxis axis) const { return axes[static_cast<int>(axis)]; }
  bool Button(PadButton button) const { return buttons[static_cast<int>(button)]; }
};

}  // namespace sr::input
