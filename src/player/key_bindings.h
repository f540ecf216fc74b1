#pragma once
// KeyBindings: the actions a player may move to other keys, and how a set of bindings
// (action → key name, as kept in settings.json) changes the designed input map.
//
// A bound action's keyboard and mouse keys become just the bound key; its pad buttons stay,
// so a rebinding never breaks a game pad. An action names one or more places in the map: a
// button ("Jump") or one side of an axis' key binding ("Vertical+" is the forward keys).

#include "platform/input/input_map.h"
#include "platform/input/key.h"

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sr::player {

using KeyBindingMap = std::map<std::string, std::string>;  ///< Action id → key name.

struct BindableAction {
  std::string_view id;     ///< The key of the binding in settings.json.
  std::string_view label;  ///< What the controls list calls it.
  std::span<const std::string_view> targets;  ///< Buttons, or "Axis+" / "Axis-" key sides.
  std::string_view unbound = "—";  ///< Shown while no key is bound (what else does it, if anything).
};

// In the order the controls list shows them.
std::span<const BindableAction> BindableActions();
const BindableAction* FindBindableAction(std::string_view id);

// Keys kept for the menus and the controls list (Escape, Return, Tab, F1): never bound.
bool IsReservedKey(input::Key key);

// The keyboard and mouse keys of `action` in `map`, in map order (its first target's).
std::vector<input::Key> DesktopKeys(const input::InputMap& map, const BindableAction& action);
// Its game-pad buttons.
std::vector<input::Key> PadKeys(const input::InputMap& map, const BindableAction& action);

// `designed` with `bindings` applied. An entry naming no action, no key, a reserved key, or a
// key an earlier entry already took is left out: `errors` gets one line naming the field
// ("keyBindings.Jump") and why, and the action keeps its designed keys.
input::InputMap ApplyBindings(const input::InputMap& designed, const KeyBindingMap& bindings,
                              std::vector<std::string>* errors = nullptr);

struct RebindResult {
  bool changed = false;
  std::string message;  ///< For the player: what happened, or why nothing did.
};

// Binds `actionId` to `key`, reading the keys in force from `designed` + `bindings`. A key that
// another action uses is swapped: that action takes this one's old key (and the message says
// so). A reserved key, a pad button or an unknown action is refused with a message.
RebindResult Rebind(const input::InputMap& designed, KeyBindingMap& bindings, std::string_view actionId,
                    input::Key key);

// How the controls list writes a key ("W", "Space", "Left Ctrl", "Left mouse", "Pad A").
std::string KeyLabel(input::Key key);

// The HUD's key hint line for `map`, with the keys in force: "[WASD] move  [Shift] run  ...
// [Tab] controls  [Esc] pause".
std::string KeyboardHints(const input::InputMap& map);

}  // namespace sr::player
