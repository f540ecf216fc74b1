/*
 * Checks the loading of the input map from YAML, both from a file and from text held in the test.
 * Parsing does not stop at the first bad entry: it gathers errors in load.errors, also logs them,
 * and still returns a map built from the good entries. Messages have the form file:line:column:
 * field path: reason, with lines and columns counted from 1. The wording and positions are
 * compared literally, so changing a message or re-indenting the YAML text here means updating the
 * expected strings.
 */
#include "platform/input/input_map.h"

#include "platform/engine/log.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace sr::input {
namespace {

// Matches a fragment of a message, so a test can pin one error without fixing the order or number
// of the others.
bool AnyErrorContains(const InputMapLoad& load, std::string_view fragment) {
  return std::any_of(load.errors.begin(), load.errors.end(),
                     [&](const std::string& error) { return error.find(fragment) != std::string::npos; });
}

// Joins the errors for a failure message, so a failed check shows what the loader really reported.
std::string AllErrors(const InputMapLoad& load) {
  std::string text;
  for (const auto& error : load.errors) text += error + "\n";
  return text;
}

TEST(InputMap, TheShippedMapLoadsCleanAndHasEveryNameTheGameReads) {
  const InputMapLoad load = LoadInputMap(testing::SourceDir() / "data/input.yaml");
  ASSERT_TRUE(load.ok()) << AllErrors(load);
  // The touch adapters and the standalone controller read these; the framework and menus the rest.
  for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y", "LeftTrigger"}) {
    EXPECT_TRUE(load.map.FindAxis(axis)) << axis;
  }
  for (const char* button : {"Fire1", "Jump", "Crouch", "Run", "Reload", "Interact", "Toggle3rdPerson",
                             "Cancel", "Submit", "Pause"}) {
    EXPECT_TRUE(load.map.FindButton(button)) << button;
  }
  const AxisDef* horizontal = load.map.FindAxis("Horizontal");
  // Stops the test here if the count is wrong, since the next lines index both bindings.
  ASSERT_EQ(horizontal->bindings.size(), 2u);
  EXPECT_EQ(horizontal->bindings[0].kind, AxisBinding::Kind::Keys);
  EXPECT_EQ(horizontal->bindings[0].gravity, 3.0f);
  EXPECT_EQ(horizontal->bindings[1].kind, AxisBinding::Kind::Pad);
  EXPECT_EQ(horizontal->bindings[1].pad, PadAxis::LeftX);
  const ButtonDef* crouch = load.map.FindButton("Crouch");
  // Compares the order as well as the keys, so reordering Crouch in the YAML fails this. The extra
  // parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(crouch->keys, (std::vector<Key>{Key::LeftControl, Key::C, Key::PadB}));
}

TEST(InputMap, BadEntriesNameFileLineColumnAndFieldAndTheRestStillLoads) {
  // The capture has to exist before the parse, because the errors are logged while parsing.
  log::Capture capture;
  const InputMapLoad load = ParseInputMap(R"(axes:
  Horizontal:
    - keys: {negative: [A], positive: [Dee]}
    - pad: LeftX
  Vertical:
    - keys: {positive: [W]}
      gravity: fast
  Mouse X:
    - mouse: Z
  Mouse Y:
    - mouse: Y
      dead: 0.2
  Both:
    - keys: {positive: [W]}
      pad: LeftX
buttons:
  Jump: [Space, Spacebar]
  Fire1: Mouse0
  Odd: {key: A}
colours: red
)",
                                         "data/input.yaml");
  EXPECT_FALSE(load.ok());
  const std::vector<std::string> expected = {
      "data/input.yaml:3:40: axes.Horizontal[0].keys.positive[0]: unknown key or button 'Dee'",
      "data/input.yaml:7:16: axes.Vertical[0].gravity: expected a number, got 'fast'",
      "data/input.yaml:9:14: axes.Mouse X[0].mouse: expected X, Y or ScrollWheel, got 'Z'",
      "data/input.yaml:12:7: axes.Mouse Y[0].dead: does not apply to a mouse binding",
      "data/input.yaml:14:7: axes.Both[0]: expected exactly one of 'keys', 'mouse' or 'pad'",
      "data/input.yaml:17:17: buttons.Jump[1]: unknown key or button 'Spacebar'",
      "data/input.yaml:19:8: buttons.Odd: expected a list of keys, got a map",
      "data/input.yaml:20:1: colours: unknown field (expected 'axes' or 'buttons')",
  };
  EXPECT_EQ(load.errors, expected);
  EXPECT_EQ(capture.Count(log::Level::Error, "data/input.yaml:"), static_cast<int>(expected.size()));

  // What was good stays: the pad binding of Horizontal, Mouse Y, Jump's Space, Fire1.
  const AxisDef* horizontal = load.map.FindAxis("Horizontal");
  ASSERT_TRUE(horizontal);
  // One bad key drops the whole Keys binding, even though its negative side was fine, so the pad
  // binding moves up to index 0. In a button's list only the bad key is dropped, and a single key
  // without brackets, as in Fire1, is accepted.
  ASSERT_EQ(horizontal->bindings.size(), 1u);
  EXPECT_EQ(horizontal->bindings[0].pad, PadAxis::LeftX);
  EXPECT_EQ(load.map.FindAxis("Mouse Y")->bindings.size(), 0u);  // Its only binding was bad.
  EXPECT_EQ(load.map.FindButton("Jump")->keys, std::vector<Key>{Key::Space});
  EXPECT_EQ(load.map.FindButton("Fire1")->keys, std::vector<Key>{Key::Mouse0});
}

TEST(InputMap, MalformedYamlSaysWhere) {
  const InputMapLoad load = ParseInputMap("axes:\n  Horizontal: [\n", "broken.yaml");
  ASSERT_EQ(load.errors.size(), 1u);
  // rfind with position 0 can only match at the start, so this tests for a prefix.
  EXPECT_EQ(load.errors[0].rfind("broken.yaml:", 0), 0u) << load.errors[0];
  EXPECT_NE(load.errors[0].find("malformed YAML"), std::string::npos);
}

TEST(InputMap, AMissingFileIsAnError) {
  log::Capture capture;
  const InputMapLoad load = LoadInputMap("data/no-such-input.yaml");
  EXPECT_FALSE(load.ok());
  EXPECT_TRUE(capture.Contains(log::Level::Error, "data/no-such-input.yaml: the input map cannot be read: no such file"));
}

TEST(InputMap, LimitsAreChecked) {
  const InputMapLoad load = ParseInputMap(R"(axes:
  A:
    - pad: LeftX
      dead: 1
  B:
    - keys: {positive: [W]}
      sensitivity: -2
  C:
    - keys: {positive: [W]}
      snap: sometimes
      colour: blue
)",
                                         "limits.yaml");
  // A dead zone of 1 would leave no travel: the stick value is rescaled by 1 minus the dead zone,
  // which would be a division by 0.
  EXPECT_TRUE(AnyErrorContains(load, "limits.yaml:4:13: axes.A[0].dead: must be below 1")) << AllErrors(load);
  EXPECT_TRUE(AnyErrorContains(load, "limits.yaml:7:20: axes.B[0].sensitivity: must be at least 0")) << AllErrors(load);
  EXPECT_TRUE(AnyErrorContains(load, "limits.yaml:10:13: axes.C[0].snap: expected true or false")) << AllErrors(load);
  // C has two faults and both are reported, so a bad field does not hide the ones after it.
  EXPECT_TRUE(AnyErrorContains(load, "limits.yaml:11:7: axes.C[0].colour: unknown field")) << AllErrors(load);
}

}  // namespace
}  // namespace sr::input
