/*
 * Converts pad buttons and axes to names and back through two tables indexed by enum value, and
 * maps buttons to keys by offset. The table order must therefore match the enums; the static
 * asserts check the last entries.
 */
#include "platform/input/gamepad.h"

#include <array>

namespace sr::input {
namespace {

constexpr std::array<std::string_view, kPadButtonCount> kButtonNames = {
    "A", "B", "X", "Y", "Back", "Guide", "Start", "LeftStick", "RightStick", "LeftShoulder",
    "RightShoulder", "DpadUp", "DpadDown", "DpadLeft", "DpadRight"};
// A missing name would leave the last element empty and fail here; two names swapped earlier in
// the list would not.
static_assert(kButtonNames[kPadButtonCount - 1] == "DpadRight");

constexpr std::array<std::string_view, kPadAxisCount> kAxisNames = {
    "LeftX", "LeftY", "RightX", "RightY", "TriggerLeft", "TriggerRight"};
static_assert(kAxisNames[kPadAxisCount - 1] == "TriggerRight");

// The pad keys follow the buttons in the same order.
static_assert(static_cast<int>(Key::PadDpadRight) - static_cast<int>(Key::PadA) == kPadButtonCount - 1);

}  // namespace

std::string_view PadButtonName(PadButton button) {
  const auto index = static_cast<int>(button);
  // Count, or a value past it, gives "?", which PadButtonFromName does not turn back into a
  // button.
  return index < kPadButtonCount ? kButtonNames[index] : std::string_view("?");
}

std::optional<PadButton> PadButtonFromName(std::string_view name) {
  for (int i = 0; i < kPadButtonCount; ++i) {
    if (kButtonNames[i] == name) return static_cast<PadButton>(i);
  }
  return std::nullopt;
}

std::string_view PadAxisName(PadAxis axis) {
  const auto index = static_cast<int>(axis);
  return index < kPadAxisCount ? kAxisNames[index] : std::string_view("?");
}

std::optional<PadAxis> PadAxisFromName(std::string_view name) {
  for (int i = 0; i < kPadAxisCount; ++i) {
    if (kAxisNames[i] == name) return static_cast<PadAxis>(i);
  }
  return std::nullopt;
}

Key PadKey(PadButton button) {
  // X has the value 2, so it gives the key two after PadA.
  return static_cast<Key>(static_cast<int>(Key::PadA) + static_cast<int>(button));
}

}  // namespace sr::input
