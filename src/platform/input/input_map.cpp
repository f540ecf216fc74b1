/*
 * Reads the input map's YAML into axis and button definitions, noting problems as it goes and
 * keeping the entries that are sound. LoadInputMap starts from a file and ParseInputMap from text;
 * both use ReadInputMap, which parses the text into nodes and has Parser walk them. Errors gather
 * in the LoadContext that is passed along, and Finish logs them and returns them beside the map. A
 * caller with its own context can use ReadInputMap directly and deal with the errors itself.
 */
#include "platform/input/input_map.h"

#include "platform/engine/data_file.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"

#include <fmt/format.h>

#include <cmath>

namespace sr::input {

// The first axis of that name wins, as in Input's own index. The pointer leads into axes and is
// invalid once that vector changes.
const AxisDef* InputMap::FindAxis(std::string_view name) const {
  for (const auto& axis : axes) {
    if (axis.name == name) return &axis;
  }
  return nullptr;
}

// Like FindAxis: null when the name is absent, and otherwise a pointer that lasts as long as
// buttons is left unchanged.
const ButtonDef* InputMap::FindButton(std::string_view name) const {
  for (const auto& button : buttons) {
    if (button.name == name) return &button;
  }
  return nullptr;
}

namespace {

// Words for the "got ..." part of error messages; only a scalar is quoted with its text.
std::string Describe(const DataNode& node) {
  if (node.IsScalar()) return fmt::format("'{}'", node.Scalar());
  if (node.IsSequence()) return "a list";
  if (node.IsMap()) return "a map";
  return "nothing";
}

// Reads the map, reporting each bad entry (file, line, column, field) and keeping the rest.
class Parser {
 public:
  // Keeps a reference, so the context must outlive the parser. Errors are added to it and read
  // from it by the caller.
  explicit Parser(LoadContext& context) : context_(context) {}

  InputMap Root(const DataNode& root) {
    InputMap map;
    // An empty document is a valid, empty map and not an error.
    if (!root || root.IsNull()) return map;
    if (!root.IsMap()) {
      context_.Error(root, "expected a map with 'axes' and 'buttons'");
      return map;
    }
    for (const auto& item : root) {
      const std::string& key = item.first.Scalar();
      LoadContext::FieldScope field(context_, key);
      if (key == "axes") {
        Axes(item.second, map);
      } else if (key == "buttons") {
        Buttons(item.second, map);
      } else {
        context_.Error(item.first, "unknown field (expected 'axes' or 'buttons')");
      }
    }
    return map;
  }

 private:
  void Axes(const DataNode& node, InputMap& map) {
    if (!node.IsMap()) {
      // A field with nothing after it counts as empty; other values that are not maps are
      // reported.
      if (!node.IsNull()) context_.Error(node, "expected a map of axis names");
      return;
    }
    for (const auto& item : node) {
      const std::string& name = item.first.Scalar();
      LoadContext::FieldScope field(context_, name);
      AxisDef axis{name, {}};
      const DataNode& list = item.second;
      // A single binding may stand directly under the axis name, without a list around it.
      if (list.IsMap()) {
        Binding(list, axis);
      } else if (list.IsSequence()) {
        for (std::size_t i = 0; i < list.size(); ++i) {
          LoadContext::FieldScope element(context_, fmt::format("[{}]", i));
          Binding(list[i], axis);
        }
      } else {
        context_.Error(list, fmt::format("expected a list of bindings, got {}", Describe(list)));
      }
      // An axis whose bindings were all bad still exists, so reading it does not also complain.
      map.axes.push_back(std::move(axis));
    }
  }

  // Adds the binding only if all its fields were right, so that a half-read one does not take
  // effect. The checks go on after a failure, so one run can report several bad fields of the same
  // binding.
  void Binding(const DataNode& node, AxisDef& axis) {
    if (!node.IsMap()) {
      context_.Error(node, fmt::format("expected a binding map, got {}", Describe(node)));
      return;
    }
    AxisBinding binding;
    int kinds = 0;
    for (const char* kind : {"keys", "mouse", "pad"}) {
      if (node[kind]) ++kinds;
    }
    // The kind decides the defaults and the allowed fields, so with none or several of them
    // nothing further can be checked.
    if (kinds != 1) {
      context_.Error(node, "expected exactly one of 'keys', 'mouse' or 'pad'");
      return;
    }
    bool ok = true;
    if (const DataNode keys = node["keys"]) {
      binding.kind = AxisBinding::Kind::Keys;
      LoadContext::FieldScope field(context_, "keys");
      ok = KeysField(keys, binding);
    } else if (const DataNode mouse = node["mouse"]) {
      binding.kind = AxisBinding::Kind::Mouse;
      // Set before the loop over the other fields, so that a sensitivity in the file replaces it.
      // By default 10 pixels of motion give 1.
      binding.sensitivity = 0.1f;
      const std::string& text = mouse.Scalar();
      if (text == "X") {
        binding.mouse = MouseAxis::X;
      } else if (text == "Y") {
        binding.mouse = MouseAxis::Y;
      } else if (text == "ScrollWheel") {
        binding.mouse = MouseAxis::ScrollWheel;
      } else {
        LoadContext::FieldScope field(context_, "mouse");
        context_.Error(mouse, fmt::format("expected X, Y or ScrollWheel, got {}", Describe(mouse)));
        ok = false;
      }
    } else {
      const DataNode pad = node["pad"];
      binding.kind = AxisBinding::Kind::Pad;
      binding.sensitivity = 1.0f;
      // A list or map does not reach the name lookup and ends in the same error as an unknown
      // name.
      const auto axisName = pad.IsScalar() ? PadAxisFromName(pad.Scalar()) : std::nullopt;
      if (axisName) {
        binding.pad = *axisName;
      } else {
        LoadContext::FieldScope field(context_, "pad");
        context_.Error(pad, fmt::format(
                                "expected a pad axis (LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight), got {}",
                                Describe(pad)));
        ok = false;
      }
    }

    // A second pass, because the fields may come in any order in the file while their meaning
    // depends on the kind found above.
    for (const auto& item : node) {
      const std::string& key = item.first.Scalar();
      if (key == "keys" || key == "mouse" || key == "pad") continue;
      LoadContext::FieldScope field(context_, key);
      const DataNode& value = item.second;
      const bool keysKind = binding.kind == AxisBinding::Kind::Keys;
      const bool padKind = binding.kind == AxisBinding::Kind::Pad;
      if (key == "sensitivity") {
        ok &= Number(value, 0.0f, binding.sensitivity);
      } else if (key == "gravity" && keysKind) {
        ok &= Number(value, 0.0f, binding.gravity);
      } else if (key == "snap" && keysKind) {
        ok &= Bool(value, binding.snap);
      } else if (key == "dead" && padKind) {
        ok &= Number(value, 0.0f, binding.dead);
        // Input::ReadBinding divides by 1 - dead, which has to stay above zero.
        if (binding.dead >= 1.0f) {
          context_.Error(value, "must be below 1");
          ok = false;
        }
      } else if (key == "invert") {
        ok &= Bool(value, binding.invert);
      } else if (key == "gravity" || key == "snap" || key == "dead") {
        context_.Error(item.first,
                       fmt::format("does not apply to a {} binding", keysKind ? "keys" : padKind ? "pad" : "mouse"));
        ok = false;
      } else {
        context_.Error(item.first, "unknown field");
        ok = false;
      }
    }
    if (ok) axis.bindings.push_back(std::move(binding));
  }

  // Either side may be left out: with only positive keys the axis runs from 0 to 1.
  bool KeysField(const DataNode& node, AxisBinding& binding) {
    if (!node.IsMap()) {
      // The doubled braces are fmt's escape for single ones.
      context_.Error(node, fmt::format("expected {{negative: [...], positive: [...]}}, got {}", Describe(node)));
      return false;
    }
    bool ok = true;
    for (const auto& item : node) {
      const std::string& key = item.first.Scalar();
      LoadContext::FieldScope field(context_, key);
      if (key == "negative") {
        ok &= KeyList(item.second, binding.negative);
      } else if (key == "positive") {
        ok &= KeyList(item.second, binding.positive);
      } else {
        context_.Error(item.first, "unknown field (expected 'negative' or 'positive')");
        ok = false;
      }
    }
    return ok;
  }

  // A list of control names, or one name. Unknown names are reported and left out (false).
  bool KeyList(const DataNode& node, std::vector<Key>& keys) {
    auto one = [&](const DataNode& entry) {
      const auto key = entry.IsScalar() ? KeyFromName(entry.Scalar()) : std::nullopt;
      if (!key) {
        context_.Error(entry, fmt::format("unknown key or button {}", Describe(entry)));
        return false;
      }
      keys.push_back(*key);
      return true;
    };
    if (node.IsScalar()) return one(node);
    if (!node.IsSequence()) {
      context_.Error(node, fmt::format("expected a list of keys, got {}", Describe(node)));
      return false;
    }
    bool ok = true;
    for (std::size_t i = 0; i < node.size(); ++i) {
      LoadContext::FieldScope element(context_, fmt::format("[{}]", i));
      // Uses &= without stopping, so that each bad name in the list is reported and the good ones
      // are still added.
      ok &= one(node[i]);
    }
    return ok;
  }

  // Writes out only once the value has passed, so a refused number leaves the default in place.
  // The finite test is needed because NaN is not less than the minimum and would slip through the
  // check below.
  bool Number(const DataNode& node, float minimum, float& out) {
    float value = 0.0f;
    if (!node.As(value) || !std::isfinite(value)) {
      context_.Error(node, fmt::format("expected a number, got {}", Describe(node)));
      return false;
    }
    if (value < minimum) {
      context_.Error(node, fmt::format("must be at least {}, got {}", minimum, value));
      return false;
    }
    out = value;
    return true;
  }

  bool Bool(const DataNode& node, bool& out) {
    if (!node.As(out)) {
      context_.Error(node, fmt::format("expected true or false, got {}", Describe(node)));
      return false;
    }
    return true;
  }

  void Buttons(const DataNode& node, InputMap& map) {
    if (!node.IsMap()) {
      if (!node.IsNull()) context_.Error(node, "expected a map of button names");
      return;
    }
    for (const auto& item : node) {
      const std::string& name = item.first.Scalar();
      LoadContext::FieldScope field(context_, name);
      ButtonDef button{name, {}};
      // The result is not used: a button keeps its good keys when one name is bad, whereas an axis
      // binding with a bad key is dropped whole. Even with no keys left the button is added, so
      // reading it by name does not report it as unknown.
      KeyList(item.second, button.keys);
      map.buttons.push_back(std::move(button));
    }
  }

  LoadContext& context_;
};

// The last step of both loaders. The map is returned even when there were errors, so a caller who
// wants a flawless file must look at errors.
InputMapLoad Finish(InputMap map, const LoadContext& context) {
  InputMapLoad result;
  result.map = std::move(map);
  context.LogErrors();
  for (const DataError& error : context.errors()) result.errors.push_back(error.ToString());
  return result;
}

}  // namespace

// Leaves errors in the context without logging them. Text that yields no document gives an empty
// map.
InputMap ReadInputMap(std::string_view text, LoadContext& context) {
  std::optional<DataNode> root = ParseYaml(std::string(text), context);
  if (!root) return {};
  return Parser(context).Root(*root);
}

// fileName is only handed to the context; no file is opened.
InputMapLoad ParseInputMap(std::string_view text, std::string_view fileName) {
  LoadContext context(nullptr, std::string(fileName));
  InputMap map = ReadInputMap(text, context);
  return Finish(std::move(map), context);
}

InputMapLoad LoadInputMap(const std::filesystem::path& path) {
  LoadContext context(nullptr, path.string());
  std::string text;
  const FileRead read = ReadWholeFile(path, text);
  if (!read.ok) {
    context.Error(0, 0, fmt::format("the input map cannot be read: {}", read.problem));
    // An unreadable file takes the same way out as a bad one: the problem is logged and listed,
    // and the map is empty.
    return Finish({}, context);
  }
  InputMap map = ReadInputMap(text, context);
  return Finish(std::move(map), context);
}

}  // namespace sr::input
