#pragma once
// Every digital control the game can read by code: keyboard keys, mouse buttons and game-pad
// buttons. Mouse and pad buttons sit in the same enumeration as the keys,
// so a designer field such as the standalone controller's `Fire` key may hold
// `Mouse0`, and a named button (data/input.yaml) lists keys, mouse and pad buttons alike.

#include <cstdint>
#include <optional>
#include <string_view>

namespace sr::input {

enum class Key : std::uint8_t {
  None,
  // Letters.
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  // The digit row (not the keypad).
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  // The keypad.
  Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadEnter,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  Space, Escape, Return, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
  Minus, Equals, LeftBracket, RightBracket, Semicolon, Quote, Comma, Period, Slash, Backslash,
  BackQuote,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  // Mouse buttons: 0 left, 1 right, 2 middle, 3 and 4 the side buttons.
  Mouse0, Mouse1, Mouse2, Mouse3, Mouse4,
  // Game-pad buttons, held while any connected pad holds them (SDL game-controller layout:
  // A is the bottom face button).
  PadA, PadB, PadX, PadY, PadBack, PadGuide, PadStart, PadLeftStick, PadRightStick,
  PadLeftShoulder, PadRightShoulder, PadDpadUp, PadDpadDown, PadDpadLeft, PadDpadRight,
  // The analogue triggers read as buttons: held while the trigger is past half-way.
  PadTriggerLeft, PadTriggerRight,
  Count
};

inline constexpr int kKeyCount = static_cast<int>(Key::Count);
inline constexpr int kMouseButtonCount = 5;

// The name used in data files and recordings ("A", "Alpha1", "LeftShift", "Mouse0", "PadA").
std::string_view KeyName(Key key);
// Exact, case-sensitive; none for an unknown name (and for "None").
std::optional<Key> KeyFromName(std::string_view name);

// Mouse button index 0–4 as a key; `Key::None` outside that range.
Key MouseKey(int button);

}  // namespace sr::input
