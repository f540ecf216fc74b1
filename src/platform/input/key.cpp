/*
 * Translates between Key values, their names and mouse button numbers. The value of a Key is its
 * index in the name table, so the table and the enumeration must change together.
 */
#include "platform/input/key.h"

#include <array>

namespace sr::input {
namespace {

// In the order of the enumeration; the static_assert below keeps the two the same length.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "None", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q",
    "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4",
    "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9", "Keypad0", "Keypad1", "Keypad2", "Keypad3",
    "Keypad4", "Keypad5", "Keypad6", "Keypad7", "Keypad8", "Keypad9", "KeypadEnter", "UpArrow",
    "DownArrow", "LeftArrow", "RightArrow", "Space", "Escape", "Return", "Tab", "Backspace",
    "Delete", "Insert", "Home", "End", "PageUp", "PageDown", "Minus", "Equals", "LeftBracket",
    "RightBracket", "Semicolon", "Quote", "Comma", "Period", "Slash", "Backslash", "BackQuote",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt", "F1", "F2",
    "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "Mouse0", "Mouse1", "Mouse2",
    "Mouse3", "Mouse4", "PadA", "PadB", "PadX", "PadY", "PadBack", "PadGuide", "PadStart",
    "PadLeftStick", "PadRightStick", "PadLeftShoulder", "PadRightShoulder", "PadDpadUp",
    "PadDpadDown", "PadDpadLeft", "PadDpadRight", "PadTriggerLeft", "PadTriggerRight",
};
// With a name missing, the last element is an empty view and this fails. It does not notice two
// names swapped further up, so insert a new name at its enumerator's place.
static_assert(kNames[kKeyCount - 1] == "PadTriggerRight", "key names out of step with Key");

}  // namespace

// Key::Count and values beyond it also give "None", so the table is never read past its end.
std::string_view KeyName(Key key) {
  const auto index = static_cast<int>(key);
  return index >= 0 && index < kKeyCount ? kNames[index] : std::string_view("None");
}

std::optional<Key> KeyFromName(std::string_view name) {
  // Starts at 1 to pass over "None", which is therefore reported as unknown.
  for (int i = 1; i < kKeyCount; ++i) {
    if (kNames[i] == name) return static_cast<Key>(i);
  }
  return std::nullopt;
}

Key MouseKey(int button) {
  if (button < 0 || button >= kMouseButtonCount) return Key::None;
  // Relies on Mouse0 to Mouse4 being consecutive in Key: button 2 gives Mouse0 + 2, which is
  // Mouse2.
  return static_cast<Key>(static_cast<int>(Key::Mouse0) + button);
}

}  // namespace sr::input
