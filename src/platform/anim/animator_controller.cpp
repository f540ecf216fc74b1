/*
 * Turns the text of an animation controller into an AnimatorController, or into a list of faults
 * with their positions and field paths. Load reads a file and Read serves a LoadContext; both go
 * through Parse, which runs a new AnimatorControllerParser. The parser handles parameters, then
 * clips, then layers, because later sections replace names with indices into the lists built by
 * earlier ones. A single fault anywhere withholds the whole controller. The lookups and the curve
 * evaluation at the top work on the finished data, and the parser uses the lookups too while
 * building it.
 */
#include "platform/anim/animator_controller.h"

#include "platform/engine/data_file.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

namespace sr {

// These are the words of the file format. ParseParameters compares against its own literals, so a
// new type must be added in both places. The final "?" is reached only by a value outside the
// enum.
std::string_view ToString(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
  }
  return "?";
}

// The same words are keys of the mode table in ParseConditions; keep the two in step.
std::string_view ToString(ConditionMode mode) {
  switch (mode) {
    case ConditionMode::Greater: return "greater";
    case ConditionMode::Less: return "less";
    case ConditionMode::Equals: return "equals";
    case ConditionMode::NotEqual: return "notEqual";
    case ConditionMode::If: return "if";
    case ConditionMode::IfNot: return "ifNot";
  }
  return "?";
}

// Needs at least one key, which ParseCurves ensures. Outside the keys the first or last value
// holds; between them the value is linear. With keys [0, 0] and [2, 10], time 0.5 gives 0 + 10 *
// (0.5 / 2) = 2.5.
float ClipCurve::Evaluate(float time) const {
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Finds the first key strictly later than `time`; the two returns above mean that it and its
  // predecessor both exist. Two keys at one time make a step: with [0, 0], [1, 0], [1, 5], [2, 5],
  // time 1 picks the keys [1, 5] and [2, 5] and gives 5.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const CurveKey& key) { return t < key.time; });
  auto prev = std::prev(next);
  const float span = next->time - prev->time;
  if (span <= 0.0f) return next->value;
  return prev->value + (next->value - prev->value) * ((time - prev->time) / span);
}

// `parameter` is an index into the controller's parameter list. The pointer is into `curves`, so
// adding a curve may invalidate it.
const ClipCurve* AnimationClip::CurveFor(int parameter) const {
  for (const ClipCurve& curve : curves) {
    if (curve.parameter == parameter) return &curve;
  }
  return nullptr;
}

// The position returned is what transitions and the default state store, so states must not be
// reordered once those are resolved.
int AnimatorLayer::FindState(std::string_view stateName) const {
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == stateName) return static_cast<int>(i);
  }
  return -1;
}

// The position is the parameter's number in curves and conditions. The match is exact, including
// case.
int AnimatorController::FindParameter(std::string_view parameterName) const {
  for (size_t i = 0; i < parameters_.size(); ++i) {
    if (parameters_[i].name == parameterName) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindLayer(std::string_view layerName) const {
  for (size_t i = 0; i < layers_.size(); ++i) {
    if (layers_[i].name == layerName) return static_cast<int>(i);
  }
  return -1;
}

// Reads one document into a controller, collecting every fault instead of stopping at the
// first, so a designer sees all of them in one pass.
class AnimatorControllerParser {
 public:
  // The name serves error messages and the controller's own name; the parser does not open the
  // file.
  explicit AnimatorControllerParser(std::string file) : file_(std::move(file)) {}

  // Good for one call: the results are moved out of the members at the end.
  AnimatorControllerLoad Run(std::string_view text) {
    AnimatorControllerLoad result;
    DataNode::ParseError error;
    const DataNode root = DataNode::Parse(text, &error);
    if (!root) {
      Fail(error.mark, error.field, error.message);
      result.errors = std::move(errors_);
      return result;
    }
    controller_ = std::shared_ptr<AnimatorController>(new AnimatorController());
    // "data/anim/enemy.yaml" gives the name "enemy".
    controller_->name_ = std::filesystem::path(file_).stem().string();
    ParseRoot(root);
    // After a fault the sections below go on with substitute values or leave entries out, so a
    // controller built with any fault must not get out.
    if (!errors_.empty()) {
      result.errors = std::move(errors_);
      return result;
    }
    result.controller = std::move(controller_);
    return result;
  }

 private:
  // --- fault reporting and field access -------------------------------------------------

  void Fail(const DataNode::Mark& mark, const std::string& field, std::string message) {
    AnimatorLoadError error;
    error.file = file_;
    if (mark.line >= 0) {
      error.line = mark.line + 1;
      error.column = mark.column + 1;
    }
    error.field = field;
    error.message = std::move(message);
    errors_.push_back(std::move(error));
  }
  void Fail(const DataNode& at, const std::string& field, std::string message) {
    Fail(at.GetMark(), field, std::move(message));
  }

  // Builds the field path shown to designers: base "layers[Base]" and key "states" give
  // "layers[Base].states". At the root the key stands alone.
  static std::string Join(const std::string& base, std::string_view key) {
    if (base.empty()) return std::string(key);
    return base + "." + std::string(key);
  }
  // An entry goes by its index until its name is known: "clips[2]" first, then "clips[walk]".
  static std::string Item(const std::string& base, size_t index, const std::string& name) {
    return base + "[" + (name.empty() ? std::to_string(index) : name) + "]";
  }

  // Reports the fault itself, so a caller only has to skip the node when this returns false.
  bool ExpectMap(const DataNode& node, const std::string& field) {
    if (node.IsMap()) return true;
    Fail(node, field, "expected a map of fields");
    return false;
  }
  bool ExpectSequence(const DataNode& node, const std::string& field) {
    if (node.IsSequence()) return true;
    Fail(node, field, "expected a list");
    return false;
  }

  // Unknown and repeated keys are faults: a misspelt field would otherwise silently keep its
  // default.
  void CheckFields(const DataNode& map, const std::string& field, std::initializer_list<std::string_view> allowed) {
    // This check only reports; the callers still read the fields they know, so further faults in
    // the same map show up in the same pass.
    std::set<std::string> seen;
    for (const auto& entry : map) {
      if (!entry.first.IsScalar()) {
        Fail(entry.first, field, "field names must be plain words");
        continue;
      }
      const std::string key = entry.first.Scalar();
      // Only allowed keys enter `seen`, so an unknown key given twice is reported as unknown both
      // times, not as repeated.
      if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
        std::string list;
        for (std::string_view name : allowed) list += (list.empty() ? "" : ", ") + std::string(name);
        Fail(entry.first, Join(field, key), "unknown field (expected one of: " + list + ")");
      } else if (!seen.insert(key).second) {
        Fail(entry.first, Join(field, key), "field given twice");
      }
    }
  }

  std::optional<std::string> String(const DataNode& map, std::string_view key, const std::string& field, bool required) {
    const DataNode node = map[key];
    const std::string path = Join(field, key);
    if (!node) {
      // With no node to point at, the fault takes the position of the surrounding map. An optional
      // field may be absent, but when present it must still hold text: an empty one is a fault
      // either way.
      if (required) Fail(map, path, "missing field");
      return std::nullopt;
    }
    if (!node.IsScalar() || node.Scalar().empty()) {
      Fail(node, path, "expected a non-empty text");
      return std::nullopt;
    }
    return node.Scalar();
  }

  std::optional<float> Number(const DataNode& node, const std::string& path) {
    float value = 0.0f;
    // Infinity and NaN can be written as numbers in a file. NaN has to stop here, because the
    // range checks of the callers compare with < and >, which are both false for it and would let
    // it through.
    if (!node.IsScalar() || !node.As(value) || !std::isfinite(value)) {
      Fail(node, path, "expected a finite number");
      return std::nullopt;
    }
    return value;
  }

  // A float field; `fallback` is the default when it is absent (nullopt: the field is required).
  std::optional<float> Float(const DataNode& map, std::string_view key, const std::string& field,
                             std::optional<float> fallback) {
    // A value that is present but malformed gives nullopt even when there is a fallback, which is
    // why callers add value_or.
    const DataNode node = map[key];
    if (!node) {
      if (!fallback) Fail(map, Join(field, key), "missing field");
      return fallback;
    }
    return Number(node, Join(field, key));
  }

  std::optional<int> Int(const DataNode& node, const std::string& path) {
    int value = 0;
    if (!node.IsScalar() || !node.As(value)) {
      Fail(node, path, "expected a whole number");
      return std::nullopt;
    }
    return value;
  }

  std::optional<bool> Bool(const DataNode& node, const std::string& path) {
    bool value = false;
    if (!node.IsScalar() || !node.As(value)) {
      Fail(node, path, "expected true or false");
      return std::nullopt;
    }
    return value;
  }

  bool BoolField(const DataNode& map, std::string_view key, const std::string& field, bool fallback) {
    const DataNode node = map[key];
    // Absent and unreadable both give the fallback, but only the unreadable value is reported.
    if (!node) return fallback;
    return Bool(node, Join(field, key)).value_or(fallback);
  }

  // --- sections --------------------------------------------------------------------------

  void ParseRoot(const DataNode& root) {
    if (!root || root.IsNull()) {
      Fail(root, "", "the file holds no controller");
      return;
    }
    if (!ExpectMap(root, "")) return;
    // The calls below fix the order of reading, so a file may write its sections in any order.
    // Parameters and clips may be missing; layers may not.
    CheckFields(root, "", {"parameters", "clips", "layers"});
    if (const DataNode parameters = root["parameters"]) ParseParameters(parameters);
    if (const DataNode clips = root["clips"]) ParseClips(clips);
    const DataNode layers = root["layers"];
    if (!layers) {
      Fail(root, "layers", "missing field");
    } else {
      ParseLayers(layers);
    }
    // Gathers the parameters that some clip's curve writes, each once and in ascending order:
    // curves for 3, 1 and 3 leave 1 and 3. Inline clips of states are in clips_ by now, so this
    // has to follow ParseLayers.
    for (const AnimationClip& clip : controller_->clips_) {
      for (const ClipCurve& curve : clip.curves) controller_->curveParameters_.push_back(curve.parameter);
    }
    auto& curveParameters = controller_->curveParameters_;
    std::sort(curveParameters.begin(), curveParameters.end());
    // std::unique removes only equal neighbours, hence the sort before it.
    curveParameters.erase(std::unique(curveParameters.begin(), curveParameters.end()), curveParameters.end());
  }

  void ParseParameters(const DataNode& list) {
    if (!ExpectSequence(list, "parameters")) return;
    for (size_t i = 0; i < list.size(); ++i) {
      const DataNode node = list[i];
      std::string field = Item("parameters", i, "");
      if (!ExpectMap(node, field)) continue;
      CheckFields(node, field, {"name", "type", "default"});
      const auto name = String(node, "name", field, true);
      if (name) field = Item("parameters", i, *name);
      const auto typeName = String(node, "type", field, true);
      // Name and type are both read before giving up, so an entry lacking both gets two faults in
      // one pass.
      if (!name || !typeName) continue;
      AnimatorParameter parameter;
      parameter.name = *name;
      if (*typeName == "float") {
        parameter.type = AnimatorParameterType::Float;
      } else if (*typeName == "int") {
        parameter.type = AnimatorParameterType::Int;
      } else if (*typeName == "bool") {
        parameter.type = AnimatorParameterType::Bool;
      } else if (*typeName == "trigger") {
        parameter.type = AnimatorParameterType::Trigger;
      } else {
        Fail(node["type"], Join(field, "type"), "unknown type '" + *typeName + "' (expected float, int, bool or trigger)");
        continue;
      }
      // Only the default that matches the type is filled in. A bad value is reported and replaced
      // by zero or false, and the parameter is still declared, so that later references to it do
      // not fail as well.
      if (const DataNode value = node["default"]) {
        const std::string path = Join(field, "default");
        switch (parameter.type) {
          case AnimatorParameterType::Float: parameter.defaultFloat = Number(value, path).value_or(0.0f); break;
          case AnimatorParameterType::Int: parameter.defaultInt = Int(value, path).value_or(0); break;
          case AnimatorParameterType::Bool: parameter.defaultBool = Bool(value, path).value_or(false); break;
          case AnimatorParameterType::Trigger: Fail(value, path, "a trigger has no default (it starts reset)"); break;
        }
      }
      // The first declaration keeps the name. Parameters are only appended, so an index handed out
      // stays valid.
      if (controller_->FindParameter(parameter.name) >= 0) {
        Fail(node["name"], Join(field, "name"), "a parameter of this name is already declared");
        continue;
      }
      controller_->parameters_.push_back(std::move(parameter));
    }
  }

  void ParseClips(const DataNode& list) {
    if (!ExpectSequence(list, "clips")) return;
    for (size_t i = 0; i < list.size(); ++i) {
      const DataNode node = list[i];
      std::string field = Item("clips", i, "");
      if (!ExpectMap(node, field)) continue;
      const auto name = String(node, "name", field, true);
      if (!name) continue;
      field = Item("clips", i, *name);
      // Unlike a repeated parameter, a repeated clip is turned away before its contents are read,
      // so faults inside it are not listed.
      if (clipsByName_.count(*name)) {
        Fail(node["name"], Join(field, "name"), "a clip of this name is already declared");
        continue;
      }
      if (auto clip = ParseClip(node, field, *name, /*named=*/true)) {
        // The size before push_back is the index the new clip is about to get.
        clipsByName_[*name] = static_cast<int>(controller_->clips_.size());
        controller_->clips_.push_back(std::move(*clip));
      }
    }
  }

  std::optional<AnimationClip> ParseClip(const DataNode& node, const std::string& field, const std::string& name, bool named) {
    // An inline clip takes the name of its state, so a "name" field inside it counts as unknown.
    if (named) {
      CheckFields(node, field, {"name", "length", "loop", "events", "curves"});
    } else {
      CheckFields(node, field, {"length", "loop", "events", "curves"});
    }
    AnimationClip clip;
    clip.name = name;
    const auto length = Float(node, "length", field, std::nullopt);
    // Event and key times are checked against the length, so without a usable one the rest of the
    // clip is not read.
    if (!length) return std::nullopt;
    if (*length <= 0.0f) {
      Fail(node["length"], Join(field, "length"), "must be greater than 0 seconds");
      return std::nullopt;
    }
    clip.length = *length;
    clip.loop = BoolField(node, "loop", field, false);
    // Faults in events or curves drop only the entry concerned; the clip itself is still returned,
    // so states naming it do not add faults of their own.
    if (const DataNode events = node["events"]) ParseEvents(events, Join(field, "events"), clip);
    if (const DataNode curves = node["curves"]) ParseCurves(curves, Join(field, "curves"), clip);
    return clip;
  }

  void ParseEvents(const DataNode& list, const std::string& base, AnimationClip& clip) {
    if (!ExpectSequence(list, base)) return;
    for (size_t i = 0; i < list.size(); ++i) {
      const DataNode node = list[i];
      const std::string field = Item(base, i, "");
      if (!ExpectMap(node, field)) continue;
      CheckFields(node, field, {"time", "function", "float", "int", "string"});
      const auto time = Float(node, "time", field, std::nullopt);
      const auto function = String(node, "function", field, true);
      if (!time || !function) continue;
      // Both ends are allowed: in a 2 second clip, events at 0 and at 2 pass.
      if (*time < 0.0f || *time > clip.length) {
        Fail(node["time"], Join(field, "time"), "must lie within the clip (0 to " + Format(clip.length) + " seconds)");
        continue;
      }
      ClipEvent event;
      event.time = *time;
      event.function = *function;
      // Counted rather than chained with else, so that two arguments are noticed instead of the
      // last one winning. The key decides the type, not the look of the value: "float: 2" stores a
      // float. A text may be empty here, unlike in String.
      int arguments = 0;
      if (const DataNode value = node["float"]) {
        ++arguments;
        event.argument = Number(value, Join(field, "float")).value_or(0.0f);
      }
      if (const DataNode value = node["int"]) {
        ++arguments;
        event.argument = Int(value, Join(field, "int")).value_or(0);
      }
      if (const DataNode value = node["string"]) {
        ++arguments;
        if (value.IsScalar()) {
          event.argument = value.Scalar();
        } else {
          Fail(value, Join(field, "string"), "expected a text");
        }
      }
      if (arguments > 1) {
        Fail(node, field, "an event takes at most one argument (float, int or string)");
        continue;
      }
      // Numbers each function name once across all clips of the controller. With "Step" and "Hit"
      // known, "Hit" gets 1 and a new "Land" gets 2, the size of the list, and is then appended.
      // The id must be computed before push_back, which may invalidate `known`.
      auto known = std::find(controller_->eventFunctions_.begin(), controller_->eventFunctions_.end(), event.function);
      event.functionId = static_cast<int>(known - controller_->eventFunctions_.begin());
      if (known == controller_->eventFunctions_.end()) controller_->eventFunctions_.push_back(event.function);
      clip.events.push_back(std::move(event));
    }
    // Events may be written in any order; those with equal times keep their order in the file.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  }

  void ParseCurves(const DataNode& list, const std::string& base, AnimationClip& clip) {
    if (!ExpectSequence(list, base)) return;
    for (size_t i = 0; i < list.size(); ++i) {
      const DataNode node = list[i];
      std::string field = Item(base, i, "");
      if (!ExpectMap(node, field)) continue;
      CheckFields(node, field, {"parameter", "keys"});
      const auto parameterName = String(node, "parameter", field, true);
      if (!parameterName) continue;
      field = Item(base, i, *parameterName);
      ClipCurve curve;
      curve.parameter = controller_->FindParameter(*parameterName);
      if (curve.parameter < 0) {
        Fail(node["parameter"], Join(field, "parameter"), "no parameter named '" + *parameterName + "'");
        continue;
      }
      if (controller_->parameters_[curve.parameter].type != AnimatorParameterType::Float) {
        Fail(node["parameter"], Join(field, "parameter"), "a curve writes float parameters only");
        continue;
      }
      // CurveFor returns the first match, so a second curve for the same parameter could never
      // take effect.
      if (clip.CurveFor(curve.parameter)) {
        Fail(node["parameter"], Join(field, "parameter"), "the clip already has a curve for this parameter");
        continue;
      }
      const DataNode keys = node["keys"];
      const std::string keysField = Join(field, "keys");
      if (!keys) {
        Fail(node, keysField, "missing field");
        continue;
      }
      if (!ExpectSequence(keys, keysField)) continue;
      if (keys.size() == 0) {
        Fail(keys, keysField, "a curve needs at least one key");
        continue;
      }
      // The first bad key ends the reading of this curve, since the order check of later keys
      // depends on the ones before.
      bool ok = true;
      for (size_t k = 0; k < keys.size() && ok; ++k) {
        const DataNode key = keys[k];
        const std::string keyField = keysField + "[" + std::to_string(k) + "]";
        if (!key.IsSequence() || key.size() != 2) {
          Fail(key, keyField, "expected a key [time, value]");
          ok = false;
          break;
        }
        const auto time = Number(key[0], keyField);
        const auto value = Number(key[1], keyField);
        if (!time || !value) {
          ok = false;
          break;
        }
        // Evaluate searches the keys by time, so they must be in order. Equal times are accepted,
        // and make a step.
        if (*time < 0.0f || *time > clip.length) {
          Fail(key, keyField, "key time must lie within the clip (0 to " + Format(clip.length) + " seconds)");
          ok = false;
        } else if (!curve.keys.empty() && *time < curve.keys.back().time) {
          Fail(key, keyField, "key times must not decrease");
          ok = false;
        } else {
          curve.keys.push_back({*time, *value});
        }
      }
      // Only a curve whose keys were all accepted is stored, so each stored curve has at least one
      // key.
      if (ok) clip.curves.push_back(std::move(curve));
    }
  }

  void ParseLayers(const DataNode& list) {
    if (!ExpectSequence(list, "layers")) return;
    if (list.size() == 0) {
      Fail(list, "layers", "a controller needs at least one layer");
      return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
      const DataNode node = list[i];
      std::string field = Item("layers", i, "");
      if (!ExpectMap(node, field)) continue;
      CheckFields(node, field, {"name", "weight", "default", "anyState", "states"});
      const auto name = String(node, "name", field, true);
      if (!name) continue;
      field = Item("layers", i, *name);
      if (controller_->FindLayer(*name) >= 0) {
        Fail(node["name"], Join(field, "name"), "a layer of this name is already declared");
        continue;
      }
      AnimatorLayer layer;
      layer.name = *name;
      layer.weight = Float(node, "weight", field, 1.0f).value_or(1.0f);
      if (layer.weight < 0.0f || layer.weight > 1.0f) {
        Fail(node["weight"], Join(field, "weight"), "must lie between 0 and 1");
      }
      // The first layer of the list has full weight whatever the file says; a weight given for it
      // is still checked above.
      if (i == 0) layer.weight = 1.0f;
      const DataNode states = node["states"];
      if (!states) {
        Fail(node, Join(field, "states"), "missing field");
        continue;
      }
      // States come before "default" and "anyState", both of which look up state names in this
      // layer.
      if (!ParseStates(states, Join(field, "states"), layer)) continue;
      // When the field is absent, defaultState keeps its initial value.
      if (const auto defaultName = String(node, "default", field, false)) {
        layer.defaultState = layer.FindState(*defaultName);
        if (layer.defaultState < 0) {
          Fail(node["default"], Join(field, "default"), "no state named '" + *defaultName + "' in this layer");
          layer.defaultState = 0;
        }
      }
      if (const DataNode anyState = node["anyState"]) {
        // `layer` is passed for reading and its own anyState list for writing. This works because
        // ParseTransitions looks only at the layer's states.
        ParseTransitions(anyState, Join(field, "anyState"), layer, layer.anyState, /*anyState=*/true);
      }
      controller_->layers_.push_back(std::move(layer));
    }
  }

  bool ParseStates(const DataNode& list, const std::string& base, AnimatorLayer& layer) {
    if (!ExpectSequence(list, base)) return false;
    if (list.size() == 0) {
      Fail(list, base, "a layer needs at least one state");
      return false;
    }
    // Names first, so transitions may point at states further down the list.
    for (size_t i = 0; i < list.size(); ++i) {
      // This pass gives up at the first fault rather than skipping the entry: the second pass
      // pairs list[i] with layer.states[i], and one skipped entry would shift all later pairs.
      const DataNode node = list[i];
      const std::string field = Item(base, i, "");
      AnimatorState state;
      if (!ExpectMap(node, field)) return false;
      const auto name = String(node, "name", field, true);
      if (!name) return false;
      if (layer.FindState(*name) >= 0) {
        Fail(node["name"], Join(Item(base, i, *name), "name"), "a state of this name is already in this layer");
        return false;
      }
      state.name = *name;
      layer.states.push_back(std::move(state));
    }
    for (size_t i = 0; i < list.size(); ++i) {
      const DataNode node = list[i];
      // The reference stays valid through the loop because no state is added in this pass; inline
      // clips go into the controller's list instead.
      AnimatorState& state = layer.states[i];
      const std::string field = Item(base, i, state.name);
      CheckFields(node, field, {"name", "clip", "speed", "transitions"});
      const DataNode clip = node["clip"];
      if (!clip) {
        Fail(node, Join(field, "clip"), "missing field");
      } else if (clip.IsScalar()) {
        // States naming the same clip share one index, so the clip is stored once.
        auto found = clipsByName_.find(clip.Scalar());
        if (found == clipsByName_.end()) {
          Fail(clip, Join(field, "clip"), "no clip named '" + clip.Scalar() + "'");
        } else {
          state.clip = found->second;
        }
      } else if (clip.IsMap()) {
        // The clip gets an index but no entry in clipsByName_, so no other state can refer to it
        // by name.
        if (auto inlineClip = ParseClip(clip, Join(field, "clip"), state.name, /*named=*/false)) {
          state.clip = static_cast<int>(controller_->clips_.size());
          controller_->clips_.push_back(std::move(*inlineClip));
        }
      } else {
        Fail(clip, Join(field, "clip"), "expected a clip name or a clip map");
      }
      state.speed = Float(node, "speed", field, 1.0f).value_or(1.0f);
      // Zero is accepted; only negative speeds are faults.
      if (state.speed < 0.0f) {
        Fail(node["speed"], Join(field, "speed"), "must not be negative");
        state.speed = 1.0f;
      }
      if (const DataNode transitions = node["transitions"]) {
        ParseTransitions(transitions, Join(field, "transitions"), layer, state.transitions, /*anyState=*/false);
      }
    }
    return true;
  }

  void ParseTransitions(const DataNode& list, const std::string& base, const AnimatorLayer& layer,
                        std::vector<AnimatorTransition>& out, bool anyState) {
    if (!ExpectSequence(list, base)) return;
    for (size_t i = 0; i < list.size(); ++i) {
      const DataNode node = list[i];
      const std::string field = Item(base, i, "");
      if (!ExpectMap(node, field)) continue;
      // The two kinds differ in one field: only any-state transitions take "toSelf", and only a
      // state's own take "exitTime".
      if (anyState) {
        CheckFields(node, field, {"to", "duration", "offset", "toSelf", "conditions"});
      } else {
        CheckFields(node, field, {"to", "duration", "offset", "exitTime", "conditions"});
      }
      AnimatorTransition transition;
      const auto to = String(node, "to", field, true);
      if (!to) continue;
      // Destinations are indices within this layer, so a transition cannot lead to a state of
      // another one.
      transition.destination = layer.FindState(*to);
      if (transition.destination < 0) {
        Fail(node["to"], Join(field, "to"), "no state named '" + *to + "' in this layer");
        continue;
      }
      transition.duration = Float(node, "duration", field, 0.0f).value_or(0.0f);
      // Out-of-range values here and below are reported and replaced, so the remaining fields of
      // the transition still get checked.
      if (transition.duration < 0.0f) {
        Fail(node["duration"], Join(field, "duration"), "must not be negative");
        transition.duration = 0.0f;
      }
      transition.offset = Float(node, "offset", field, 0.0f).value_or(0.0f);
      if (transition.offset < 0.0f || transition.offset > 1.0f) {
        Fail(node["offset"], Join(field, "offset"), "must lie between 0 and 1");
        transition.offset = 0.0f;
      }
      // Presence is tested first because a nullopt fallback makes Float treat the field as
      // required. There is no upper limit: 2.5 is accepted.
      if (node["exitTime"]) {
        transition.exitTime = Float(node, "exitTime", field, std::nullopt);
        if (transition.exitTime && *transition.exitTime < 0.0f) {
          Fail(node["exitTime"], Join(field, "exitTime"), "must not be negative");
        }
      }
      transition.toSelf = anyState && BoolField(node, "toSelf", field, false);
      if (const DataNode conditions = node["conditions"]) {
        ParseConditions(conditions, Join(field, "conditions"), transition);
      }
      // Something must be able to start the transition. ParseConditions leaves out faulty
      // conditions, so a transition whose only condition was rejected gets this fault as well.
      if (!anyState && !transition.exitTime && transition.conditions.empty()) {
        Fail(node, field, "a transition needs an exit time or at least one condition");
        continue;
      }
      if (anyState && transition.conditions.empty()) {
        Fail(node, field, "an any-state transition needs at least one condition");
        continue;
      }
      out.push_back(std::move(transition));
    }
  }

  void ParseConditions(const DataNode& list, const std::string& base, AnimatorTransition& transition) {
    if (!ExpectSequence(list, base)) return;
    for (size_t i = 0; i < list.size(); ++i) {
      const DataNode node = list[i];
      const std::string field = Item(base, i, "");
      if (!ExpectMap(node, field)) continue;
      CheckFields(node, field, {"parameter", "mode", "threshold"});
      const auto parameterName = String(node, "parameter", field, true);
      const auto modeName = String(node, "mode", field, true);
      if (!parameterName || !modeName) continue;
      TransitionCondition condition;
      condition.parameter = controller_->FindParameter(*parameterName);
      if (condition.parameter < 0) {
        Fail(node["parameter"], Join(field, "parameter"), "no parameter named '" + *parameterName + "'");
        continue;
      }
      // Built once and shared by all parsers.
      static const std::map<std::string, ConditionMode, std::less<>> modes = {
          {"greater", ConditionMode::Greater}, {"less", ConditionMode::Less},   {"equals", ConditionMode::Equals},
          {"notEqual", ConditionMode::NotEqual}, {"if", ConditionMode::If}, {"ifNot", ConditionMode::IfNot}};
      auto mode = modes.find(*modeName);
      if (mode == modes.end()) {
        Fail(node["mode"], Join(field, "mode"),
             "unknown mode '" + *modeName + "' (expected greater, less, equals, notEqual, if or ifNot)");
        continue;
      }
      condition.mode = mode->second;
      const AnimatorParameterType type = controller_->parameters_[condition.parameter].type;
      const bool numericMode = condition.mode != ConditionMode::If && condition.mode != ConditionMode::IfNot;
      const bool numericType = type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
      // Comparing modes go with float and int, "if" and "ifNot" with the rest, and a trigger takes
      // only "if". For "greater" on a bool, numericMode is true and numericType false, so they
      // differ and it is refused; "ifNot" on a trigger passes that test and is caught by the
      // second half.
      if (numericMode != numericType || (type == AnimatorParameterType::Trigger && condition.mode == ConditionMode::IfNot)) {
        Fail(node["mode"], Join(field, "mode"),
             "mode " + *modeName + " does not apply to the " + std::string(ToString(type)) + " parameter '" +
                 *parameterName + "'");
        continue;
      }
      if (numericMode) {
        // Required for the comparing modes and refused for the others. It is read as a float for
        // int parameters too.
        const auto threshold = Float(node, "threshold", field, std::nullopt);
        if (!threshold) continue;
        condition.threshold = *threshold;
      } else if (node["threshold"]) {
        Fail(node["threshold"], Join(field, "threshold"), "mode " + *modeName + " takes no threshold");
        continue;
      }
      transition.conditions.push_back(condition);
    }
  }

  static std::string Format(float value) {
    // A stream drops trailing zeros: 1.5 prints as "1.5", where std::to_string would give
    // "1.500000".
    std::ostringstream text;
    text << value;
    return text.str();
  }

  std::string file_;
  // Any entry here at the end of Run means no controller is returned.
  std::vector<AnimatorLoadError> errors_;
  std::shared_ptr<AnimatorController> controller_;
  // Index into the controller's clips, for clips declared under "clips" only.
  std::map<std::string, int, std::less<>> clipsByName_;
};

AnimatorControllerLoad AnimatorController::Parse(std::string_view text, const std::string& file) {
  // `file` is only a label here, so text from any source can be parsed. Each call gets its own
  // parser, and no state carries over.
  return AnimatorControllerParser(file).Run(text);
}

AnimatorControllerLoad AnimatorController::Load(const std::filesystem::path& file) {
  std::string text;
  const FileRead read = ReadWholeFile(file, text);
  if (!read.ok) {
    AnimatorControllerLoad result;
    // Line and column 0 and an empty field say that the fault concerns the file as a whole.
    result.errors.push_back({file.string(), 0, 0, "", "the controller cannot be read: " + read.problem});
    return result;
  }
  return Parse(text, file.string());
}

std::shared_ptr<const AnimatorController> AnimatorController::Read(std::string_view text, LoadContext& context) {
  AnimatorControllerLoad load = Parse(text, context.file());
  // The errors are moved into the context, which leaves `load` with only its controller: null if
  // there was any fault.
  for (DataError& error : load.errors) context.Report(std::move(error));
  return load.controller;
}

}  // namespace sr
