/*
 * Maps each rebindable action to its places in the input map, and turns the player's action-to-key
 * entries into a changed copy of the designed map. Rebind edits only the entries: it has
 * ApplyBindings work out the keys in force, looks for a conflict there and records the new key,
 * with a swap if needed. ApplyBindings must then be run again on the designed map for the change
 * to take effect. The label and hint functions read the resulting map, so the text follows the
 * keys in force.
 */
#include "player/key_bindings.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <fmt/format.h>

namespace sr::player {

using input::Key;

namespace {

// The targets are named arrays because BindableAction holds only a span, which needs storage that
// outlives it. A trailing + or - selects one side of an axis.
constexpr std::string_view kForward[] = {"Vertical+"};
constexpr std::string_view kBack[] = {"Vertical-"};
constexpr std::string_view kLeft[] = {"Horizontal-"};
constexpr std::string_view kRight[] = {"Horizontal+"};
constexpr std::string_view kRun[] = {"Run"};
constexpr std::string_view kJump[] = {"Jump"};
constexpr std::string_view kCrouch[] = {"Crouch"};
constexpr std::string_view kFire[] = {"Fire1"};
// The zoom is read from the trigger axis by the touch-aware input and from Fire2 by the
// framework's: both move together.
constexpr std::string_view kZoom[] = {"Fire2", "LeftTrigger+"};
constexpr std::string_view kReload[] = {"Reload"};
constexpr std::string_view kInteract[] = {"Interact"};
constexpr std::string_view kWeapon1[] = {"Weapon1"};
constexpr std::string_view kWeapon2[] = {"Weapon2"};
constexpr std::string_view kNext[] = {"NextWeapon"};
constexpr std::string_view kSlow[] = {"SlowMotion"};

// Actions are told apart by their address in this table, so code that compares them must use
// pointers into it and not copies. NextWeapon carries its own text for the unbound state.
constexpr std::array<BindableAction, 15> kActions{{
    {"MoveForward", "Move forward", kForward},
    {"MoveBack", "Move back", kBack},
    {"MoveLeft", "Move left", kLeft},
    {"MoveRight", "Move right", kRight},
    {"Run", "Run", kRun},
    {"Jump", "Jump", kJump},
    {"Crouch", "Crouch", kCrouch},
    {"Fire", "Fire", kFire},
    {"Zoom", "Zoom", kZoom},
    {"Reload", "Reload", kReload},
    {"Interact", "Use", kInteract},
    {"Weapon1", "Weapon 1", kWeapon1},
    {"Weapon2", "Weapon 2", kWeapon2},
    {"NextWeapon", "Next weapon", kNext, "Wheel"},
    {"SlowMotion", "Slow motion", kSlow},
}};

// Relies on the pad keys standing together in the enum, from PadA to PadTriggerRight.
bool IsPadKey(Key key) { return key >= Key::PadA && key <= Key::PadTriggerRight; }

// The key list a target names in `map`, or null when the map has no such place.
template <class Map, class List = std::conditional_t<std::is_const_v<Map>, const std::vector<Key>, std::vector<Key>>>
List* TargetKeys(Map& map, std::string_view target) {
  // "Vertical+" splits into the axis "Vertical" and its positive keys, while "Jump" has no side
  // and is looked up as a button. An empty target matches no side and falls through to the button
  // search.
  const char side = target.empty() ? '\0' : target.back();
  if (side == '+' || side == '-') {
    const std::string_view axisName = target.substr(0, target.size() - 1);
    for (auto& axis : map.axes) {
      if (axis.name != axisName) continue;
      for (auto& binding : axis.bindings) {
        // Only a binding of kind Keys has the two lists, so other kinds are passed over. The
        // pointer leads into the map itself, which lets callers edit the keys in place.
        if (binding.kind == input::AxisBinding::Kind::Keys) return side == '+' ? &binding.positive : &binding.negative;
      }
    }
    return nullptr;
  }
  for (auto& button : map.buttons) {
    if (button.name == target) return &button.keys;
  }
  return nullptr;
}

std::vector<Key> Keys(const input::InputMap& map, const BindableAction& action, bool pad) {
  std::vector<Key> keys;
  if (action.targets.empty()) return keys;
  // The first target speaks for the whole action: Zoom reports the keys of Fire2, not those of
  // LeftTrigger.
  if (const std::vector<Key>* list = TargetKeys(map, action.targets.front())) {
    for (Key k : *list) {
      if (IsPadKey(k) == pad) keys.push_back(k);
    }
  }
  return keys;
}

// Replaces the desktop keys of every target of `action` with `key`, keeping pad buttons.
void SetDesktopKey(input::InputMap& map, const BindableAction& action, Key key) {
  for (std::string_view target : action.targets) {
    std::vector<Key>* list = TargetKeys(map, target);
    // A map without this place is skipped, so the action's other targets still get the key.
    if (!list) continue;
    // Desktop keys go and pad buttons stay: binding J to a list of Space and PadA leaves J and
    // PadA. The new key goes in front, where readers of the first key find it.
    std::erase_if(*list, [](Key k) { return !IsPadKey(k); });
    list->insert(list->begin(), key);
  }
}

const BindableAction* ActionUsing(const input::InputMap& map, Key key, const BindableAction* except) {
  for (const BindableAction& other : kActions) {
    // The action being rebound is passed as `except`, so its own keys are no conflict.
    if (&other == except) continue;
    const std::vector<Key> keys = DesktopKeys(map, other);
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) return &other;
  }
  return nullptr;
}

}  // namespace

std::span<const BindableAction> BindableActions() { return kActions; }

// The match is exact, and an unknown id gives null. The pointer stays valid for the whole run,
// since the table is static.
const BindableAction* FindBindableAction(std::string_view id) {
  for (const BindableAction& a : kActions) {
    if (a.id == id) return &a;
  }
  return nullptr;
}

bool IsReservedKey(Key key) {
  // None is refused as well, so an entry cannot be used to leave an action without a key.
  return key == Key::Escape || key == Key::Return || key == Key::KeypadEnter || key == Key::Tab || key == Key::F1 ||
         key == Key::None;
}

std::vector<Key> DesktopKeys(const input::InputMap& map, const BindableAction& action) { return Keys(map, action, false); }
std::vector<Key> PadKeys(const input::InputMap& map, const BindableAction& action) { return Keys(map, action, true); }

input::InputMap ApplyBindings(const input::InputMap& designed, const KeyBindingMap& bindings,
                              std::vector<std::string>* errors) {
  // All changes go to a copy; the designed map stays as the base for the next set of bindings.
  input::InputMap map = designed;
  auto fail = [&](const std::string& action, const std::string& why) {
    if (errors) errors->push_back(fmt::format("keyBindings.{}: {}; the action keeps its default keys", action, why));
  };
  // First the keys the entries take, so that a swap recorded as two entries applies whole.
  std::vector<std::pair<const BindableAction*, Key>> accepted;
  // The entries come sorted by action id, not in the order they were written. If Crouch and Jump
  // both ask for X, Crouch gets it and Jump is reported.
  for (const auto& [id, keyName] : bindings) {
    const BindableAction* action = FindBindableAction(id);
    if (!action) {
      fail(id, "there is no such action");
      continue;
    }
    const std::optional<Key> key = input::KeyFromName(keyName);
    if (!key) {
      fail(id, fmt::format("\"{}\" is not a key", keyName));
      continue;
    }
    if (IsPadKey(*key) || IsReservedKey(*key)) {
      fail(id, fmt::format("{} cannot be bound", keyName));
      continue;
    }
    // Checks only the entries accepted so far. A key that another action merely has by design is
    // allowed here and taken from that action below.
    const bool taken = std::any_of(accepted.begin(), accepted.end(), [&](const auto& a) { return a.second == *key; });
    if (taken) {
      fail(id, fmt::format("{} is already bound to another action", keyName));
      continue;
    }
    accepted.emplace_back(action, *key);
  }
  // A bound key leaves the designed actions that also had it, so one key does one thing.
  for (const auto& [action, key] : accepted) {
    for (const BindableAction& other : kActions) {
      if (&other == action) continue;
      for (std::string_view target : other.targets) {
        // With Jump bound to C and Crouch designed on C, Crouch loses it and has no desktop key
        // unless it has an entry or a second key of its own. Pad buttons are untouched, since no
        // pad key gets into `accepted`.
        if (std::vector<Key>* list = TargetKeys(map, target)) std::erase(*list, key);
      }
    }
  }
  for (const auto& [action, key] : accepted) SetDesktopKey(map, *action, key);
  return map;
}

// Every refusal returns before the first write, so `bindings` is unchanged whenever `changed` is
// false.
RebindResult Rebind(const input::InputMap& designed, KeyBindingMap& bindings, std::string_view actionId, Key key) {
  const BindableAction* action = FindBindableAction(actionId);
  if (!action) return {false, fmt::format("There is no action {}.", actionId)};
  if (IsPadKey(key)) return {false, "Pad buttons stay as they are; press a key or a mouse button."};
  if (IsReservedKey(key)) return {false, fmt::format("{} is kept for the menus. Choose another key.", KeyLabel(key))};

  // Conflicts are judged by the keys in force, so earlier rebindings count and not just the
  // designed keys.
  const input::InputMap current = ApplyBindings(designed, bindings);
  const std::vector<Key> mine = DesktopKeys(current, *action);
  // An action with two keys may still be bound to one of them, which drops the other.
  if (mine.size() == 1 && mine.front() == key) return {false, fmt::format("{} is already {}.", action->label, KeyLabel(key))};

  std::string message = fmt::format("{} is now {}.", action->label, KeyLabel(key));
  if (const BindableAction* other = ActionUsing(current, key, action)) {
    // With no old key to hand over, a swap would leave the other action without a key, so the
    // request is refused.
    if (mine.empty()) {
      return {false, fmt::format("{} is {}'s key, and {} has no key to give it.", KeyLabel(key), other->label, action->label)};
    }
    // With Jump on Space and Crouch on C, binding Jump to C records Crouch as Space here and Jump
    // as C below. Only the first old key is handed over.
    bindings[std::string(other->id)] = std::string(input::KeyName(mine.front()));
    message += fmt::format(" {} moved to {}.", other->label, KeyLabel(mine.front()));
  }
  bindings[std::string(action->id)] = std::string(input::KeyName(key));
  return {true, message};
}

namespace {

// A short form for the hint line: "LMB" for the left mouse button, "Shift" for the left one.
std::string HintLabel(Key key) {
  switch (key) {
    case Key::Mouse0: return "LMB";
    case Key::Mouse1: return "RMB";
    case Key::Mouse2: return "MMB";
    case Key::LeftShift: return "Shift";
    case Key::LeftControl: return "Ctrl";
    case Key::LeftAlt: return "Alt";
    // Right-hand modifiers take this path and keep their side, as in "Right Shift".
    default: return KeyLabel(key);
  }
}

std::string FirstKey(const input::InputMap& map, std::string_view id) {
  const BindableAction* action = FindBindableAction(id);
  const std::vector<Key> keys = action ? DesktopKeys(map, *action) : std::vector<Key>{};
  // A dash stands for an action that is unknown or has no desktop key.
  return keys.empty() ? std::string("-") : HintLabel(keys.front());
}

}  // namespace

std::string KeyboardHints(const input::InputMap& map) {
  const std::string move[] = {FirstKey(map, "MoveForward"), FirstKey(map, "MoveLeft"), FirstKey(map, "MoveBack"),
                              FirstKey(map, "MoveRight")};
  // Four one-character labels are run together as "WASD"; longer ones get slashes, as in
  // "Up/Left/Down/Right". The dash of an unbound direction also counts as one character.
  const bool letters = std::all_of(std::begin(move), std::end(move), [](const std::string& k) { return k.size() == 1; });
  const std::string moveKeys = letters ? move[0] + move[1] + move[2] + move[3]
                                       : fmt::format("{}/{}/{}/{}", move[0], move[1], move[2], move[3]);
  // Tab and Esc are written out because they are reserved keys, which no binding can move.
  return fmt::format("[{}] move  [{}] run  [{}] jump  [{}] crouch  [{}] fire  [{}] zoom  [{}] reload  [{}] use  "
                     "[{}/{}] weapon  [{}] slow-mo  [Tab] controls  [Esc] pause",
                     moveKeys, FirstKey(map, "Run"), FirstKey(map, "Jump"), FirstKey(map, "Crouch"), FirstKey(map, "Fire"),
                     FirstKey(map, "Zoom"), FirstKey(map, "Reload"), FirstKey(map, "Interact"), FirstKey(map, "Weapon1"),
                     FirstKey(map, "Weapon2"), FirstKey(map, "SlowMotion"));
}

std::string KeyLabel(Key key) {
  switch (key) {
    case Key::Space: return "Space";
    case Key::LeftShift: return "Left Shift";
    case Key::RightShift: return "Right Shift";
    case Key::LeftControl: return "Left Ctrl";
    case Key::RightControl: return "Right Ctrl";
    case Key::LeftAlt: return "Left Alt";
    case Key::RightAlt: return "Right Alt";
    case Key::UpArrow: return "Up";
    case Key::DownArrow: return "Down";
    case Key::LeftArrow: return "Left";
    case Key::RightArrow: return "Right";
    case Key::Mouse0: return "Left mouse";
    case Key::Mouse1: return "Right mouse";
    case Key::Mouse2: return "Middle mouse";
    // Mouse keys count from 0 but the labels from 1, hence Mouse3 is "Mouse 4".
    case Key::Mouse3: return "Mouse 4";
    case Key::Mouse4: return "Mouse 5";
    case Key::PadLeftShoulder: return "Pad LB";
    case Key::PadRightShoulder: return "Pad RB";
    case Key::PadTriggerLeft: return "Pad LT";
    case Key::PadTriggerRight: return "Pad RT";
    case Key::PadLeftStick: return "Pad L3";
    case Key::PadRightStick: return "Pad R3";
    case Key::PadDpadUp: return "Pad Up";
    case Key::PadDpadDown: return "Pad Down";
    case Key::PadDpadLeft: return "Pad Left";
    case Key::PadDpadRight: return "Pad Right";
    default: break;
  }
  const std::string_view name = input::KeyName(key);
  // The remaining names are shortened by prefix: "Alpha1" becomes "1", "Keypad5" becomes "Num 5"
  // and "PadA" becomes "Pad A". Others are shown as they are.
  if (name.starts_with("Alpha")) return std::string(name.substr(5));
  if (name.starts_with("Keypad")) return "Num " + std::string(name.substr(6));
  if (name.starts_with("Pad")) return "Pad " + std::string(name.substr(3));
  return std::string(name);
}

}  // namespace sr::player
