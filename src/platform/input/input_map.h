#pragma once
// The named axes and buttons, as designers set them in data/input.yaml:
//
//   axes:
//     Horizontal:                         # an axis reads the strongest of its bindings
//       - keys: {negative: [A, LeftArrow], positive: [D, RightArrow]}
//         gravity: 3                      # units per second back to 0 when no key is held
//         sensitivity: 3                  # units per second towards a held key's ±1
//         snap: true                      # an opposite key jumps to 0 first
//       - pad: LeftX
//         dead: 0.19
//     Mouse X:
//       - mouse: X                        # X, Y (pixels moved this frame) or ScrollWheel (notches)
//         sensitivity: 0.1                # a factor for mouse and pad bindings
//   buttons:
//     Fire1: [Mouse0, PadTriggerRight]    # held while any of these is held
//
// Every binding may also say `invert: true`. A bad entry is left out with an error naming the
// file, line, column and field; the rest of the file still loads.

#include "platform/engine/load_context.h"
#include "platform/input/gamepad.h"
#include "platform/input/key.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sr::input {

enum class MouseAxis : std::uint8_t { X, Y, ScrollWheel };

struct AxisBinding {
  enum class Kind : std::uint8_t { Keys, Mouse, Pad };
  Kind kind = Kind::Keys;

  // Keys: the value moves towards (positive held) − (negative held) and is smoothed.
  std::vector<Key> negative;
  std::vector<Key> positive;
  float gravity = 3.0f;      ///< Units per second of real time back towards 0. [Limit: >= 0]
  float sensitivity = 3.0f;  ///< Keys: units per second towards the target; mouse, pad: factor.
  bool snap = true;          ///< Keys: pressing the opposite direction jumps to 0 first.

  // Mouse: this frame's movement × sensitivity; no smoothing (raw and smoothed agree).
  MouseAxis mouse = MouseAxis::X;

  // Pad: the strongest reading of this axis over connected pads; below `dead` it reads 0, above
  // it the rest of the range is stretched back to 0…1; × sensitivity; no smoothing.
  PadAxis pad = PadAxis::LeftX;
  float dead = 0.19f;  ///< [Limit: 0 <= dead < 1]

  bool invert = false;
};

struct AxisDef {
  std::string name;
  std::vector<AxisBinding> bindings;
};

struct ButtonDef {
  std::string name;
  std::vector<Key> keys;
};

struct InputMap {
  std::vector<AxisDef> axes;
  std::vector<ButtonDef> buttons;

  const AxisDef* FindAxis(std::string_view name) const;
  const ButtonDef* FindButton(std::string_view name) const;
};

struct InputMapLoad {
  InputMap map;
  std::vector<std::string> errors;  ///< Each also written to the log as an error.
  bool ok() const { return errors.empty(); }
};

// Reads the map from text; errors go to the context, which names the file.
InputMap ReadInputMap(std::string_view text, LoadContext& context);
// As above, with the errors logged and returned; `fileName` is only used to name the place.
InputMapLoad ParseInputMap(std::string_view text, std::string_view fileName);
InputMapLoad LoadInputMap(const std::filesystem::path& path);

}  // namespace sr::input
