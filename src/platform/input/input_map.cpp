#include "platform/input/input_map.h"

#include "platform/engine/log.h"

#include <yaml-cpp/yaml.h>

#include <fmt/format.h>

#include <fstream>
#include <map>
#include <sstream>

namespace sr::input {

const AxisDef* InputMap::FindAxis(std::string_view name) const {
  for (const auto& axis : axes) {
    if (axis.name == name) return &axis;
  }
  return nullptr;
}

const ButtonDef* InputMap::FindButton(std::string_view name) const {
  for (const auto& button : buttons) {
    if (button.name == name) return &button;
  }
  return nullptr;
}

namespace {

std::string Describe(const YAML::Node& node) {
  if (node.IsScalar()) return fmt::format("'{}'", node.Scalar());
  if (node.IsSequence()) return "a list";
  if (node.IsMap()) return "a map";
  return "nothing";
}

class Parser {
 public:
  Parser(std::string_view file, std::vector<std::string>& errors) : file_(file), errors_(errors) {}

  void Error(const YAML::Node& at, std::string_view field, std::string_view message) {
    const YAML::Mark mark = at.Mark();
    std::string text = mark.line >= 0
                           ? fmt::format("{}:{}:{}: {}: {}", file_, mark.line + 1, mark.column + 1, field, message)
                           : fmt::format("{}: {}: {}", file_, field, message);
    log::Error(text);
    errors_.push_back(std::move(text));
  }

  InputMap Root(const YAML::Node& root) {
    InputMap map;
    if (!root || root.IsNull()) return map;
    if (!root.IsMap()) {
      Error(root, "(top)", "expected a map with 'axes' and 'buttons'");
      return map;
    }
    for (const auto& item : root) {
      const std::string key = item.first.Scalar();
      if (key == "axes") {
        Axes(item.second, map);
      } else if (key == "buttons") {
        Buttons(item.second, map);
      } else {
        Error(item.first, key, "unknown field (expected 'axes' or 'buttons')");
      }
    }
    return map;
  }

 private:
  void Axes(const YAML::Node& node, InputMap& map) {
    if (!node.IsMap()) {
      if (!node.IsNull()) Error(node, "axes", "expected a map of axis names");
      return;
    }
    std::map<std::string, int> seen;
    for (const auto& item : node) {
      const std::string name = item.first.Scalar();
      const std::string field = "axes." + name;
      if (auto [it, fresh] = seen.emplace(name, item.first.Mark().line + 1); !fresh) {
        Error(item.first, field, fmt::format("duplicate axis (first at line {})", it->second));
        continue;
      }
      AxisDef axis{name, {}};
      const YAML::Node& list = item.second;
      if (list.IsMap()) {
        Binding(list, field, axis);
      } else if (list.IsSequence()) {
        for (std::size_t i = 0; i < list.size(); ++i) {
          Binding(list[i], fmt::format("{}[{}]", field, i), axis);
        }
      } else {
        Error(list, field, fmt::format("expected a list of bindings, got {}", Describe(list)));
      }
      // An axis whose bindings were all bad still exists, so reading it does not also complain.
      map.axes.push_back(std::move(axis));
    }
  }

  void Binding(const YAML::Node& node, const std::string& field, AxisDef& axis) {
    if (!node.IsMap()) {
      Error(node, field, fmt::format("expected a binding map, got {}", Describe(node)));
      return;
    }
    AxisBinding binding;
    int kinds = 0;
    for (const char* kind : {"keys", "mouse", "pad"}) {
      if (node[kind]) ++kinds;
    }
    if (kinds != 1) {
      Error(node, field, "expected exactly one of 'keys', 'mouse' or 'pad'");
      return;
    }
    bool ok = true;
    if (const YAML::Node keys = node["keys"]) {
      binding.kind = AxisBinding::Kind::Keys;
      ok = KeysField(keys, field + ".keys", binding);
    } else if (const YAML::Node mouse = node["mouse"]) {
      binding.kind = AxisBinding::Kind::Mouse;
      binding.sensitivity = 0.1f;
      const std::string& text = mouse.IsScalar() ? mouse.Scalar() : std::string();
      if (text == "X") {
        binding.mouse = MouseAxis::X;
      } else if (text == "Y") {
        binding.mouse = MouseAxis::Y;
      } else if (text == "ScrollWheel") {
        binding.mouse = MouseAxis::ScrollWheel;
      } else {
        Error(mouse, field + ".mouse", fmt::format("expected X, Y or ScrollWheel, got {}", Describe(mouse)));
        ok = false;
      }
    } else {
      const YAML::Node pad = node["pad"];
      binding.kind = AxisBinding::Kind::Pad;
      binding.sensitivity = 1.0f;
      const auto axisName = pad.IsScalar() ? PadAxisFromName(pad.Scalar()) : std::nullopt;
      if (axisName) {
        binding.pad = *axisName;
      } else {
        Error(pad, field + ".pad",
              fmt::format("expected a pad axis (LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight), got {}",
                          Describe(pad)));
        ok = false;
      }
    }

    for (const auto& item : node) {
      const std::string key = item.first.Scalar();
      const std::string where = field + "." + key;
      const YAML::Node& value = item.second;
      const bool keysKind = binding.kind == AxisBinding::Kind::Keys;
      const bool padKind = binding.kind == AxisBinding::Kind::Pad;
      if (key == "keys" || key == "mouse" || key == "pad") continue;
      if (key == "sensitivity") {
        ok &= Number(value, where, 0.0f, binding.sensitivity);
      } else if (key == "gravity" && keysKind) {
        ok &= Number(value, where, 0.0f, binding.gravity);
      } else if (key == "snap" && keysKind) {
        ok &= Bool(value, where, binding.snap);
      } else if (key == "dead" && padKind) {
        ok &= Number(value, where, 0.0f, binding.dead);
        if (binding.dead >= 1.0f) {
          Error(value, where, "must be below 1");
          ok = false;
        }
      } else if (key == "invert") {
        ok &= Bool(value, where, binding.invert);
      } else if (key == "gravity" || key == "snap" || key == "dead") {
        Error(item.first, where, fmt::format("does not apply to a {} binding", keysKind ? "keys" : padKind ? "pad" : "mouse"));
        ok = false;
      } else {
        Error(item.first, where, "unknown field");
        ok = false;
      }
    }
    if (ok) axis.bindings.push_back(std::move(binding));
  }

  bool KeysField(const YAML::Node& node, const std::string& field, AxisBinding& binding) {
    if (!node.IsMap()) {
      Error(node, field, fmt::format("expected {{negative: [...], positive: [...]}}, got {}", Describe(node)));
      return false;
    }
    bool ok = true;
    for (const auto& item : node) {
      const std::string key = item.first.Scalar();
      if (key == "negative") {
        ok &= KeyList(item.second, field + ".negative", binding.negative);
      } else if (key == "positive") {
        ok &= KeyList(item.second, field + ".positive", binding.positive);
      } else {
        Error(item.first, field + "." + key, "unknown field (expected 'negative' or 'positive')");
        ok = false;
      }
    }
    return ok;
  }

  // A list of control names, or one name. Unknown names are reported and left out (false).
  bool KeyList(const YAML::Node& node, const std::string& field, std::vector<Key>& keys) {
    auto one = [&](const YAML::Node& entry, const std::string& where) {
      const auto key = entry.IsScalar() ? KeyFromName(entry.Scalar()) : std::nullopt;
      if (!key) {
        Error(entry, where, fmt::format("unknown key or button {}", Describe(entry)));
        return false;
      }
      keys.push_back(*key);
      return true;
    };
    if (node.IsScalar()) return one(node, field);
    if (!node.IsSequence()) {
      Error(node, field, fmt::format("expected a list of keys, got {}", Describe(node)));
      return false;
    }
    bool ok = true;
    for (std::size_t i = 0; i < node.size(); ++i) ok &= one(node[i], fmt::format("{}[{}]", field, i));
    return ok;
  }

  bool Number(const YAML::Node& node, const std::string& field, float minimum, float& out) {
    float value = 0.0f;
    if (!node.IsScalar() || !YAML::convert<float>::decode(node, value)) {
      Error(node, field, fmt::format("expected a number, got {}", Describe(node)));
      return false;
    }
    if (value < minimum) {
      Error(node, field, fmt::format("must be at least {}, got {}", minimum, value));
      return false;
    }
    out = value;
    return true;
  }

  bool Bool(const YAML::Node& node, const std::string& field, bool& out) {
    if (!node.IsScalar() || !YAML::convert<bool>::decode(node, out)) {
      Error(node, field, fmt::format("expected true or false, got {}", Describe(node)));
      return false;
    }
    return true;
  }

  void Buttons(const YAML::Node& node, InputMap& map) {
    if (!node.IsMap()) {
      if (!node.IsNull()) Error(node, "buttons", "expected a map of button names");
      return;
    }
    std::map<std::string, int> seen;
    for (const auto& item : node) {
      const std::string name = item.first.Scalar();
      const std::string field = "buttons." + name;
      if (auto [it, fresh] = seen.emplace(name, item.first.Mark().line + 1); !fresh) {
        Error(item.first, field, fmt::format("duplicate button (first at line {})", it->second));
        continue;
      }
      ButtonDef button{name, {}};
      KeyList(item.second, field, button.keys);
      map.buttons.push_back(std::move(button));
    }
  }

  std::string_view file_;
  std::vector<std::string>& errors_;
};

}  // namespace

InputMapLoad ParseInputMap(std::string_view text, std::string_view fileName) {
  InputMapLoad result;
  Parser parser(fileName, result.errors);
  YAML::Node root;
  try {
    root = YAML::Load(std::string(text));
  } catch (const YAML::Exception& error) {
    std::string message = fmt::format("{}:{}:{}: malformed YAML: {}", fileName, error.mark.line + 1,
                                      error.mark.column + 1, error.msg);
    log::Error(message);
    result.errors.push_back(std::move(message));
    return result;
  }
  result.map = parser.Root(root);
  return result;
}

InputMapLoad LoadInputMap(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    InputMapLoad result;
    std::string message = fmt::format("{}: cannot open the input map", path.string());
    log::Error(message);
    result.errors.push_back(std::move(message));
    return result;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseInputMap(text.str(), path.string());
}

}  // namespace sr::input
