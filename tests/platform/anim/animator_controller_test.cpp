/*
 * Feeds YAML text and files to AnimatorController and checks both outcomes of a load: a controller
 * whose names have been turned into indexes, or a list of errors that carry file, line, column,
 * field path and message. Well-formed text goes through ParseController, which reports load errors
 * as test failures, while the faulty documents call Parse directly to look at the errors. Load
 * adds the reading of a file and takes the controller's name from the file name. The last test
 * runs Load over the project's own data.
 */
#include "platform/anim/animator_controller.h"

#include "anim_test_util.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <fstream>

namespace sr {
namespace {

using testing::ParseController;

TEST(AnimatorController, ParsesParametersClipsLayersAndResolvesNames) {
  // The document is written to show what the loader must work out: events out of time order and
  // two at the same time, a default state that is not the first, one clip defined inside a state,
  // and names that refer to parameters, clips and states.
  auto controller = ParseController(R"(
parameters:
  - {name: Speed, type: float, default: 0.5}
  - {name: Count, type: int, default: 3}
  - {name: Armed, type: bool, default: true}
  - {name: Fire, type: trigger}
  - {name: Lift, type: float}
clips:
  - name: Swing
    length: 1.5
    events:
      - {time: 1.0, function: Close}
      - {time: 0.5, function: Open, float: 2}
      - {time: 0.7, function: Close, int: 4}
      - {time: 0.7, function: Say, string: hello}
    curves:
      - {parameter: Lift, keys: [[0, 0], [1, 2]]}
layers:
  - name: Base
    default: Swinging
    states:
      - {name: Idle, clip: {length: 2, loop: true}, speed: 0.5}
      - name: Swinging
        clip: Swing
        transitions:
          - {to: Idle, exitTime: 1, duration: 0.25, offset: 0.5}
  - name: Upper
    weight: 0.25
    anyState:
      - {to: Only, toSelf: true, conditions: [{parameter: Fire, mode: if}]}
    states:
      - {name: Only, clip: Swing}
)");
  ASSERT_TRUE(controller);
  // The helper parses under the name test.yaml, and the controller is called after it without the
  // extension.
  EXPECT_EQ(controller->name(), "test");

  ASSERT_EQ(controller->parameters().size(), 5u);
  EXPECT_EQ(controller->parameters()[0].defaultFloat, 0.5f);
  EXPECT_EQ(controller->parameters()[1].defaultInt, 3);
  EXPECT_TRUE(controller->parameters()[2].defaultBool);
  EXPECT_EQ(controller->parameters()[3].type, AnimatorParameterType::Trigger);
  // Indexes follow the order of declaration, so Lift, the fifth parameter, is 4. The lookup
  // respects case and answers -1 for a name it does not know.
  EXPECT_EQ(controller->FindParameter("Lift"), 4);
  EXPECT_EQ(controller->FindParameter("lift"), -1);

  // Events come sorted by time; equal names share one function id.
  const AnimationClip& swing = controller->clips()[0];
  // In time order these are Open at 0.5, Close and Say at 0.7, and Close at 1.0. The two at 0.7
  // keep the order they have in the text.
  ASSERT_EQ(swing.events.size(), 4u);
  EXPECT_EQ(swing.events[0].function, "Open");
  EXPECT_EQ(std::get<float>(swing.events[0].argument), 2.0f);
  EXPECT_EQ(std::get<int>(swing.events[1].argument), 4);
  EXPECT_EQ(std::get<std::string>(swing.events[2].argument), "hello");
  // An event written without an argument holds monostate, so a handler can tell it from a zero or
  // an empty string.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(swing.events[3].argument));
  EXPECT_EQ(swing.events[1].functionId, swing.events[3].functionId);
  EXPECT_EQ(controller->eventFunctions(), (std::vector<std::string>{"Close", "Open", "Say"}));
  // The list holds parameter indexes, not names: 4 is Lift.
  EXPECT_EQ(controller->curveParameters(), std::vector<int>{4});
  // Between keys the value is linear: a quarter of the way from 0 to 2 is 0.5. Past the last key,
  // at 1.4 s in a clip of 1.5 s, it stays at 2.
  EXPECT_FLOAT_EQ(swing.curves[0].Evaluate(0.25f), 0.5f);
  EXPECT_FLOAT_EQ(swing.curves[0].Evaluate(1.4f), 2.0f);

  ASSERT_EQ(controller->layers().size(), 2u);
  const AnimatorLayer& base = controller->layers()[0];
  EXPECT_EQ(base.defaultState, 1);
  EXPECT_EQ(base.states[0].speed, 0.5f);
  // A clip defined inside a state joins the controller's clip list under the state's name, and the
  // state refers to it by index like one from the clips section.
  const AnimationClip& inlineClip = controller->clips()[base.states[0].clip];
  EXPECT_EQ(inlineClip.name, "Idle");
  EXPECT_TRUE(inlineClip.loop);
  const AnimatorTransition& exit = base.states[1].transitions[0];
  EXPECT_EQ(exit.destination, 0);
  EXPECT_EQ(exit.exitTime, 1.0f);
  EXPECT_EQ(exit.duration, 0.25f);
  EXPECT_EQ(exit.offset, 0.5f);
  EXPECT_EQ(controller->layers()[1].weight, 0.25f);
  EXPECT_TRUE(controller->layers()[1].anyState[0].toSelf);
  EXPECT_EQ(controller->FindLayer("Upper"), 1);
}

// A document that is valid except where a case changes it; the offending node is on `line`.
struct BadCase {
  const char* name;
  const char* yaml;
  // Counted from 1, in the text of yaml.
  int line;
  // Part of the expected field path; an empty string matches any path.
  const char* field;
  // Part of the expected message, so the rest of the wording can change freely.
  const char* message;
};

const BadCase kBadCases[] = {
    {"syntax", "layers: [\n  {name: Base\n", 3, "", ""},
    {"empty document", "", 1, "", "holds no controller"},
    {"unknown top-level field", "layer: []\n", 1, "layer", "unknown field"},
    {"missing layers", "parameters: []\n", 1, "layers", "missing field"},
    {"unknown parameter type",
     "parameters:\n  - {name: Speed, type: double}\nlayers: [{name: B, states: [{name: S, clip: {length: 1}}]}]\n", 2,
     "parameters[Speed].type", "unknown type 'double'"},
    {"duplicate parameter",
     "parameters:\n  - {name: A, type: bool}\n  - {name: A, type: int}\nlayers: [{name: B, states: [{name: S, clip: {length: 1}}]}]\n",
     3, "parameters[A].name", "already declared"},
    {"trigger default",
     "parameters:\n  - {name: T, type: trigger, default: 1}\nlayers: [{name: B, states: [{name: S, clip: {length: 1}}]}]\n",
     2, "parameters[T].default", "no default"},
    {"zero clip length", "clips:\n  - {name: Idle, length: 0}\nlayers: [{name: B, states: [{name: S, clip: Idle}]}]\n", 2,
     "clips[Idle].length", "greater than 0"},
    {"clip length not a number",
     "clips:\n  - {name: Idle, length: long}\nlayers: [{name: B, states: [{name: S, clip: Idle}]}]\n", 2,
     "clips[Idle].length", "finite number"},
    {"misspelt clip field", "clips:\n  - {name: Idle, length: 1, looping: true}\nlayers: [{name: B, states: [{name: S, clip: Idle}]}]\n",
     2, "clips[Idle].looping", "unknown field"},
    {"field given twice", "clips:\n  - {name: Idle, length: 1,\n     length: 2}\nlayers: [{name: B, states: [{name: S, clip: Idle}]}]\n",
     3, "", "duplicate key 'length'"},
    {"event after clip end",
     "clips:\n  - name: Hit\n    length: 1\n    events:\n      - {time: 1.5, function: Open}\nlayers: [{name: B, states: [{name: S, clip: Hit}]}]\n",
     5, "clips[Hit].events[0].time", "within the clip"},
    {"event with two arguments",
     "clips:\n  - name: Hit\n    length: 1\n    events:\n      - {time: 0.5, function: Open, float: 1, int: 2}\nlayers: [{name: B, states: [{name: S, clip: Hit}]}]\n",
     5, "clips[Hit].events[0]", "at most one argument"},
    {"event without function",
     "clips:\n  - name: Hit\n    length: 1\n    events:\n      - {time: 0.5}\nlayers: [{name: B, states: [{name: S, clip: Hit}]}]\n",
     5, "clips[Hit].events[0].function", "missing field"},
    {"curve on a bool",
     "parameters: [{name: Up, type: bool}]\nclips:\n  - name: Jump\n    length: 1\n    curves:\n      - {parameter: Up, keys: [[0, 1]]}\nlayers: [{name: B, states: [{name: S, clip: Jump}]}]\n",
     6, "clips[Jump].curves[Up].parameter", "float parameters only"},
    {"curve keys out of order",
     "parameters: [{name: Up, type: float}]\nclips:\n  - name: Jump\n    length: 1\n    curves:\n      - parameter: Up\n        keys:\n          - [0.5, 1]\n          - [0.2, 0]\nlayers: [{name: B, states: [{name: S, clip: Jump}]}]\n",
     9, "clips[Jump].curves[Up].keys[1]", "must not decrease"},
    {"unknown clip", "layers:\n  - name: Base\n    states:\n      - {name: Idle, clip: Idel}\n", 4,
     "layers[Base].states[Idle].clip", "no clip named 'Idel'"},
    {"negative speed", "layers:\n  - name: Base\n    states:\n      - {name: Idle, clip: {length: 1}, speed: -1}\n", 4,
     "layers[Base].states[Idle].speed", "must not be negative"},
    {"duplicate state",
     "layers:\n  - name: Base\n    states:\n      - {name: Idle, clip: {length: 1}}\n      - {name: Idle, clip: {length: 1}}\n", 5,
     "layers[Base].states[Idle].name", "already in this layer"},
    {"no states", "layers:\n  - name: Base\n    states: []\n", 3, "layers[Base].states", "at least one state"},
    {"layer weight above 1", "layers:\n  - {name: Base, states: [{name: S, clip: {length: 1}}]}\n  - name: Top\n    weight: 2\n    states: [{name: S, clip: {length: 1}}]\n",
     4, "layers[Top].weight", "between 0 and 1"},
    {"unknown default state", "layers:\n  - name: Base\n    default: Run\n    states: [{name: S, clip: {length: 1}}]\n", 3,
     "layers[Base].default", "no state named 'Run'"},
    {"transition to unknown state",
     "layers:\n  - name: Base\n    states:\n      - name: S\n        clip: {length: 1}\n        transitions:\n          - {to: Nowhere, exitTime: 1}\n",
     7, "layers[Base].states[S].transitions[0].to", "no state named 'Nowhere'"},
    {"transition that can never be taken",
     "layers:\n  - name: Base\n    states:\n      - name: S\n        clip: {length: 1}\n        transitions:\n          - {to: S, duration: 0.1}\n",
     7, "layers[Base].states[S].transitions[0]", "exit time or at least one condition"},
    {"condition on unknown parameter",
     "layers:\n  - name: Base\n    states:\n      - name: S\n        clip: {length: 1}\n        transitions:\n          - to: S\n            conditions:\n              - {parameter: Sped, mode: greater, threshold: 1}\n",
     9, "layers[Base].states[S].transitions[0].conditions[0].parameter", "no parameter named 'Sped'"},
    {"unknown condition mode",
     "parameters: [{name: Speed, type: float}]\nlayers:\n  - name: Base\n    states:\n      - name: S\n        clip: {length: 1}\n        transitions:\n          - to: S\n            conditions:\n              - {parameter: Speed, mode: gt, threshold: 1}\n",
     10, "conditions[0].mode", "unknown mode 'gt'"},
    {"if on a float",
     "parameters: [{name: Speed, type: float}]\nlayers:\n  - name: Base\n    states:\n      - name: S\n        clip: {length: 1}\n        transitions:\n          - to: S\n            conditions:\n              - {parameter: Speed, mode: if}\n",
     10, "conditions[0].mode", "does not apply to the float parameter 'Speed'"},
    {"ifNot on a trigger",
     "parameters: [{name: Go, type: trigger}]\nlayers:\n  - name: Base\n    states:\n      - name: S\n        clip: {length: 1}\n        transitions:\n          - to: S\n            conditions:\n              - {parameter: Go, mode: ifNot}\n",
     10, "conditions[0].mode", "does not apply to the trigger"},
    {"threshold missing",
     "parameters: [{name: Speed, type: float}]\nlayers:\n  - name: Base\n    states:\n      - name: S\n        clip: {length: 1}\n        transitions:\n          - to: S\n            conditions:\n              - {parameter: Speed, mode: less}\n",
     10, "conditions[0].threshold", "missing field"},
    {"exit time on any state",
     "parameters: [{name: Go, type: trigger}]\nlayers:\n  - name: Base\n    anyState:\n      - {to: S, exitTime: 1, conditions: [{parameter: Go, mode: if}]}\n    states: [{name: S, clip: {length: 1}}]\n",
     5, "layers[Base].anyState[0].exitTime", "unknown field"},
};

TEST(AnimatorController, BadDataNamesLineAndField) {
  for (const BadCase& bad : kBadCases) {
    SCOPED_TRACE(bad.name);
    AnimatorControllerLoad load = AnimatorController::Parse(bad.yaml, "data/anim/bad.yaml");
    EXPECT_FALSE(load.controller);
    // Has to be an ASSERT: front() on an empty list is undefined behaviour.
    ASSERT_FALSE(load.errors.empty());
    const AnimatorLoadError& error = load.errors.front();
    EXPECT_EQ(error.file, "data/anim/bad.yaml");
    EXPECT_EQ(error.line, bad.line) << error.ToString();
    if (bad.line > 0) {
      EXPECT_GT(error.column, 0);
    }
    EXPECT_NE(error.field.find(bad.field), std::string::npos) << error.ToString();
    EXPECT_NE(error.message.find(bad.message), std::string::npos) << error.ToString();
  }
}

TEST(AnimatorController, ReportsEveryFaultOfAFile) {
  // The loader carries on after a fault. The text has three faults of its own, the type, the
  // length and the speed, and the fourth error comes from the rejected clip: state S cannot refer
  // to Idle any more.
  AnimatorControllerLoad load = AnimatorController::Parse(R"(parameters:
  - {name: Speed, type: vector}
clips:
  - {name: Idle, length: -1}
layers:
  - name: Base
    states:
      - {name: S, clip: Idle, speed: fast}
)",
                                                          "many.yaml");
  ASSERT_EQ(load.errors.size(), 4u);
  // Column 25 is where the value vector begins; the first 14 characters of the message are the
  // file, line and column.
  EXPECT_EQ(load.errors[0].ToString().substr(0, 14), "many.yaml:2:25");
  EXPECT_EQ(load.errors[1].line, 4);
  EXPECT_EQ(load.errors[2].field, "layers[Base].states[S].clip");
  EXPECT_EQ(load.errors[3].field, "layers[Base].states[S].speed");
}

TEST(AnimatorController, LoadReadsAFileAndNamesItInErrors) {
  testing::TempDir dir;
  {
    // Each stream is a temporary that closes at the end of its statement, so the text is written
    // out before Load reads it.
    std::ofstream(dir / "walker.yaml") << "layers:\n  - name: Base\n    states: [{name: Walk, clip: {length: 1, loop: true}}]\n";
    std::ofstream(dir / "broken.yaml") << "layers:\n  - name: Base\n    states: [{name: Walk, clip: Missing}]\n";
  }
  AnimatorControllerLoad good = AnimatorController::Load(dir / "walker.yaml");
  // The message is built on failure, and even then errors may be empty, so errors[0] needs the
  // guard.
  ASSERT_TRUE(good) << (good.errors.empty() ? "" : good.errors[0].ToString());
  EXPECT_EQ(good.controller->name(), "walker");

  AnimatorControllerLoad bad = AnimatorController::Load(dir / "broken.yaml");
  ASSERT_EQ(bad.errors.size(), 1u);
  // Errors carry the path as it was passed to Load, not just the file name.
  EXPECT_EQ(bad.errors[0].file, (dir / "broken.yaml").string());
  EXPECT_EQ(bad.errors[0].line, 3);

  AnimatorControllerLoad missing = AnimatorController::Load(dir / "absent.yaml");
  ASSERT_EQ(missing.errors.size(), 1u);
  EXPECT_EQ(missing.errors[0].line, 0);
  EXPECT_NE(missing.errors[0].ToString().find("absent.yaml"), std::string::npos);
}

TEST(AnimatorController, EveryShippedControllerLoads) {
  int count = 0;
  // Looks at the folder itself, not its subfolders. Failures are added without stopping the test,
  // so one run lists the errors of all the controllers.
  for (const auto& entry : std::filesystem::directory_iterator(testing::SourceDir() / "data/anim")) {
    if (entry.path().extension() != ".yaml") continue;
    ++count;
    AnimatorControllerLoad load = AnimatorController::Load(entry.path());
    for (const AnimatorLoadError& error : load.errors) ADD_FAILURE() << error.ToString();
  }
  // Without this the test would pass on a folder that holds no YAML.
  EXPECT_GT(count, 0);
}

}  // namespace
}  // namespace sr
