#pragma once
// An animation controller as designers write it in data/anim/*.yaml: named parameters, clips
// with events and curves, and layers of states joined by transitions. A controller is immutable
// once loaded and shared by every object that plays it; the per-object runtime state lives in
// AnimatorPlayback.
//
// File format (one controller per file; its name is the file name without extension):
//
//   parameters:                     # in declaration order
//     - {name: Speed, type: float, default: 0}     # type: float | int | bool | trigger
//     - {name: Hurt, type: trigger}                # default: 0 / false when omitted
//   clips:
//     - name: Attack
//       length: 1.2                 # seconds, > 0
//       loop: false                 # default false
//       events:                     # at a clip time, call an operation by name
//         - {time: 0.35, function: EnableAttack1Hitbox, float: 2}   # or int: 3, string: "x"
//         - {time: 0.8, function: DisableAttack1Hitbox}             # no argument
//       curves:                     # write a float parameter while the clip plays
//         - {parameter: JumpCurve, keys: [[0, 0], [0.5, 0.2], [1.2, 0]]}   # [time s, value]
//   layers:                         # layer 0 is the base layer; later layers override it
//     - name: Base
//       weight: 1                   # 0..1, default 1 (the base layer always weighs 1)
//       default: Idle               # the state the layer starts in; the first state if omitted
//       anyState:                   # checked before the current state's own transitions
//         - {to: Death, conditions: [{parameter: Death, mode: if}]}
//       states:
//         - name: Idle
//           clip: Idle              # a clip name, or an inline clip map (named after the state)
//           speed: 1                # playback rate multiplier, >= 0
//           transitions:            # checked in list order; the first that passes is taken
//             - to: Run
//               duration: 0.1       # cross-fade in seconds, default 0
//               offset: 0           # normalized time the destination starts at, default 0
//               exitTime: 0.9       # normalized time; omitted: no exit time
//               conditions:         # all must hold
//                 - {parameter: Speed, mode: greater, threshold: 0.1}
//
// Condition modes: greater, less, equals, notEqual (float and int parameters, with threshold);
// if, ifNot (bool parameters; triggers take `if` only). Any-state transitions take no exit time
// and, unless `toSelf: true`, are not taken when the layer is already in their destination.
//
// Every fault names the file, the line and column, and the field, and the load fails as a whole.

#include "platform/engine/load_context.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sr {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

std::string_view ToString(AnimatorParameterType type);

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0.0f;  ///< Float parameters.
  int defaultInt = 0;         ///< Int parameters.
  bool defaultBool = false;   ///< Bool parameters (triggers always start reset).
};

// The argument an event passes to its operation: none, a float, an int or a text.
using ClipEventArgument = std::variant<std::monostate, float, int, std::string>;

struct ClipEvent {
  float time = 0.0f;     ///< Seconds into the clip. [Limit: 0..clip length]
  std::string function;  ///< Operation name, resolved by whoever binds the controller.
  int functionId = 0;    ///< Index into AnimatorController::eventFunctions(), for binding once.
  ClipEventArgument argument;
};

struct CurveKey {
  float time = 0.0f;  ///< Seconds into the clip.
  float value = 0.0f;
};

// A piecewise-linear curve held flat before its first key and after its last.
struct ClipCurve {
  int parameter = -1;  ///< Index of the float parameter it writes.
  std::vector<CurveKey> keys;  ///< Sorted by time; never empty.

  float Evaluate(float time) const;
};

struct AnimationClip {
  std::string name;
  float length = 1.0f;  ///< Seconds. [Limit: > 0]
  bool loop = false;
  std::vector<ClipEvent> events;  ///< Sorted by time (stable for equal times).
  std::vector<ClipCurve> curves;  ///< At most one per parameter.

  const ClipCurve* CurveFor(int parameter) const;
};

enum class ConditionMode { Greater, Less, Equals, NotEqual, If, IfNot };

std::string_view ToString(ConditionMode mode);

struct TransitionCondition {
  int parameter = -1;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0.0f;  ///< Compared against float and int parameters.
};

struct AnimatorTransition {
  int destination = -1;  ///< State index within the layer.
  std::vector<TransitionCondition> conditions;
  std::optional<float> exitTime;  ///< Normalized time of the source state; none: any time.
  float duration = 0.0f;  ///< Cross-fade, seconds of animation time. [Limit: >= 0]
  float offset = 0.0f;    ///< Normalized time the destination starts at. [Limit: 0..1]
  bool toSelf = false;    ///< Any-state transitions only: may restart the current state.
};

struct AnimatorState {
  std::string name;
  int clip = -1;       ///< Index into AnimatorController::clips().
  float speed = 1.0f;  ///< Multiplier of the clip's rate. [Limit: >= 0]
  std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayer {
  std::string name;
  float weight = 1.0f;  ///< Initial weight. [Limit: 0..1]
  int defaultState = 0;
  std::vector<AnimatorState> states;  ///< Never empty.
  std::vector<AnimatorTransition> anyState;

  int FindState(std::string_view name) const;  ///< -1 when none.
};

// A data fault: where it is and what is wrong ("file:line:column: field: message").
using AnimatorLoadError = DataError;

class AnimatorController;

struct AnimatorControllerLoad {
  std::shared_ptr<const AnimatorController> controller;  ///< Empty when errors is not.
  std::vector<AnimatorLoadError> errors;

  explicit operator bool() const { return controller != nullptr; }
};

class AnimatorController {
 public:
  // Reads a controller file; its name is the file's stem.
  static AnimatorControllerLoad Load(const std::filesystem::path& file);
  // Parses YAML text; `file` names the source in errors, and its stem names the controller.
  static AnimatorControllerLoad Parse(std::string_view text, const std::string& file);
  // As Parse, for the file the context reads; the errors go to the context. Null on errors.
  static std::shared_ptr<const AnimatorController> Read(std::string_view text, LoadContext& context);

  const std::string& name() const { return name_; }
  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  const std::vector<AnimationClip>& clips() const { return clips_; }
  const std::vector<AnimatorLayer>& layers() const { return layers_; }
  // Distinct event operation names; ClipEvent::functionId indexes this list.
  const std::vector<std::string>& eventFunctions() const { return eventFunctions_; }
  // Float parameters written by at least one clip curve, in parameter order.
  const std::vector<int>& curveParameters() const { return curveParameters_; }

  int FindParameter(std::string_view name) const;  ///< -1 when none.
  int FindLayer(std::string_view name) const;      ///< -1 when none.

 private:
  friend class AnimatorControllerParser;
  AnimatorController() = default;

  std::string name_;
  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimationClip> clips_;
  std::vector<AnimatorLayer> layers_;
  std::vector<std::string> eventFunctions_;
  std::vector<int> curveParameters_;
};

}  // namespace sr
