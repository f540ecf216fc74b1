#include "probe.h"
#include "support/test_engine.h"

#include "platform/engine/scene_manager.h"

#include <gtest/gtest.h>

namespace sr::testing {
namespace {

struct BrokenScene {
  const char* what;
  const char* scene;
  const char* where;     ///< "file:line" the error must name.
  const char* mentions;  ///< The field or thing the error must name.
};

// Each scene is broken in one way; line numbers count from the first line of the text.
const BrokenScene kBroken[] = {
    {"malformed YAML", "objects:\n  - name: A\n    components: [ {type: Probe\n", "Bad.yaml:4", "malformed YAML"},
    {"unknown component", "objects:\n  - name: A\n    components:\n      - type: Teleporter\n", "Bad.yaml:4",
     "unknown component 'Teleporter'"},
    {"unknown field", "objects:\n  - name: A\n    components:\n      - type: Tuning\n        sped: 3\n",
     "Bad.yaml:5", "unknown field 'sped' of Tuning"},
    {"wrong type", "objects:\n  - name: A\n    components:\n      - type: Tuning\n        speed: fast\n",
     "Bad.yaml:5", "A.Tuning.speed: expected a number"},
    {"wrong list element", "objects:\n  - name: A\n    components:\n      - type: Tuning\n        waves: [1, x]\n",
     "Bad.yaml:5", "A.Tuning.waves[1]: expected a whole number"},
    {"unknown enum value", "objects:\n  - name: A\n    components:\n      - type: Tuning\n        mood: Sleepy\n",
     "Bad.yaml:5", "A.Tuning.mood: unknown value 'Sleepy'"},
    {"reference to nothing",
     "objects:\n  - name: A\n    components:\n      - type: Tuning\n        target: Groups/Missing\n", "Bad.yaml:5",
     "A.Tuning.target: reference to nothing: no object at 'Groups/Missing'"},
    {"reference to a missing component",
     "objects:\n  - name: A\n    components:\n      - type: Tuning\n        probe: {object: A, component: Probe}\n",
     "Bad.yaml:5", "A has no component of the required type"},
    {"call of an unknown operation",
     "objects:\n  - name: A\n    components:\n      - type: Tuning\n        onUse: [{component: Probe, call: Fly}]\n",
     "Bad.yaml:5", "Probe has no operation 'Fly'"},
    {"bad layer", "objects:\n  - name: A\n    layer: 40\n", "Bad.yaml:3", "expected a layer name"},
    {"unknown object key", "objects:\n  - name: A\n    colour: red\n", "Bad.yaml:3", "unknown key 'colour'"},
    {"not a scene", "- just\n- a list\n", "Bad.yaml:1", "expected a scene"},
    {"template that includes itself", "objects:\n  - template: Loop\n", "Loop.yaml:3", "template 'Loop' includes itself"},
    {"missing template", "objects:\n  - template: Nowhere\n", "Bad.yaml:2", "no template 'Nowhere'"},
    {"template name as a path", "objects:\n  - template: ../scenes/Bad\n", "Bad.yaml:2", "not a valid template name"},
};

class BadData : public ::testing::TestWithParam<BrokenScene> {};

TEST_P(BadData, NamesFileLineAndFieldAndLoadsNothing) {
  const BrokenScene& broken = GetParam();
  TestEngine test({{"build.yaml", "scenes: [Good, Bad]\n"},
                   {"scenes/Good.yaml", "objects:\n  - name: Survivor\n"},
                   {"scenes/Bad.yaml", broken.scene},
                   {"templates/Loop.yaml", "name: Loop\nchildren:\n  - template: Loop\n"}});
  ASSERT_TRUE(test.LoadScene("Good"));
  EXPECT_FALSE(test->scenes().LoadSceneNow("Bad"));
  EXPECT_EQ(test->scenes().activeSceneName(), "Good");
  EXPECT_NE(test.Find("Survivor"), nullptr);

  bool named = false;
  for (const log::Line& line : test.logs().Lines()) {
    if (line.level == log::Level::Error && line.text.find(broken.where) != std::string::npos &&
        line.text.find(broken.mentions) != std::string::npos) {
      named = true;
    }
  }
  EXPECT_TRUE(named) << broken.what << ": no error naming " << broken.where << " and '" << broken.mentions << "'";
  EXPECT_TRUE(test.logs().Contains(log::Level::Error, "Scene 'Bad' has errors and was not loaded") ||
              std::string(broken.what) == "malformed YAML");
}

INSTANTIATE_TEST_SUITE_P(Table, BadData, ::testing::ValuesIn(kBroken), [](const auto& test_info) {
  std::string name = test_info.param.what;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
});

TEST(BadData, AComponentOfAFailedSceneNeverWakes) {
  Journal().clear();
  TestEngine test(std::map<std::string, std::string>{
      {"build.yaml", "scenes: [Bad]\n"},
      {"scenes/Bad.yaml", "objects:\n  - components:\n      - type: Probe\n      - type: Tuning\n        count: 1.5\n"}});
  EXPECT_FALSE(test->scenes().LoadSceneNow("Bad"));
  EXPECT_TRUE(Journal().empty());
}

}  // namespace
}  // namespace sr::testing
