/*
 * Feeds broken scenes and templates to the engine and checks that errors name the place and the
 * field, and that a failed scene leaves nothing behind. A table of scenes, each with one fault,
 * drives a parameterised test that first loads a good scene and then tries to replace it. Other
 * tests build objects directly with a LoadContext, which collects the errors and decides how
 * strictly limits are taken, or use real files where text in memory cannot stand for a pipe or a
 * device.
 */
#include "probe.h"
#include "support/test_engine.h"

#include "platform/engine/scene_manager.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <fstream>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sr::testing {
namespace {

// The last two strings are searched for as parts of one error line. The place may therefore stop
// at the line, as in Bad.yaml:4, or go on to the column, as in Bad.yaml:4:30.
struct BrokenScene {
  std::string what;
  std::string scene;
  std::string where;     ///< "file:line" the error must name.
  std::string mentions;  ///< The field or thing the error must name.
};

// Joins the copies without a separator; a count of zero or less gives an empty string.
std::string Repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Each scene is broken in one way; line numbers count from the first line of the text.
std::vector<BrokenScene> BrokenScenes() {
  // Nine levels of aliases, each ten of the one before: a billion nodes if expanded.
  std::string fanOut = "a: &a [x, x, x, x, x, x, x, x, x, x]\n";
  // The first level stands above and this loop adds eight, b to i. Each level multiplies by ten,
  // so i stands for 10^9 values in a text of ten short lines.
  for (char level = 'b'; level <= 'i'; ++level) {
    // Arithmetic on a char gives an int, which would be formatted as a number; the cast keeps it a
    // letter.
    const char before = static_cast<char>(level - 1);
    // Nine aliases with a comma and a tenth without one make ten. For b the line reads b: &b [*a,
    // *a, and so on.
    fanOut += fmt::format("{0}: &{0} [{1}]\n", level, Repeat(fmt::format("*{}, ", before), 9) + "*" + before);
  }
  // The row for this text expects only the file name, since the expansion has no single line to
  // blame.
  fanOut += "objects: [*i]\n";
  // Columns count from 1 and point at the value: in a row of the form "      - {type: Tuning,
  // mood: 7}" the 7 stands at column 30. For a key given twice it is the second key that is named.
  // Text that ends too early is reported on the line after its last one, and a template that
  // includes itself is reported in Loop.yaml, not in the scene that uses it.
  return {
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
      {"enum number outside its names", "objects:\n  - name: A\n    components:\n      - {type: Tuning, mood: 7}\n",
       "Bad.yaml:4:30", "A.Tuning.mood: 7 is not a value of Mood: expected Calm (0), Alert (1) or Hostile (2)"},
      {"value below its limit", "objects:\n  - name: A\n    components:\n      - {type: Tuning, speed: -0.5}\n",
       "Bad.yaml:4:31", "A.Tuning.speed: must be 0 or more, got -0.5"},
      {"list element below its limit", "objects:\n  - name: A\n    components:\n      - {type: Tuning, waves: [2, 0]}\n",
       "Bad.yaml:4:35", "A.Tuning.waves[1]: must be 1 or more, got 0"},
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
      {"unnamed layer name", "objects:\n  - name: A\n    layer: Lava\n", "Bad.yaml:3", "expected a layer name"},
      {"unknown tag", "objects:\n  - name: A\n    tag: Playr\n", "Bad.yaml:3", "unknown tag \"Playr\""},
      {"mask with an unknown layer",
       "objects:\n  - name: A\n    components:\n      - type: Tuning\n        mask: {allBut: [Water, Lava]}\n",
       "Bad.yaml:5", "expected a layer name or a number from 0 to 31"},
      {"mask of an unknown shape",
       "objects:\n  - name: A\n    components:\n      - type: Tuning\n        mask: {only: [Water]}\n",
       "Bad.yaml:5", "expected a layer mask"},
      {"unknown object key", "objects:\n  - name: A\n    colour: red\n", "Bad.yaml:3", "unknown key 'colour'"},
      {"not a scene", "- just\n- a list\n", "Bad.yaml:1", "expected a scene"},
      {"template that includes itself", "objects:\n  - template: Loop\n", "Loop.yaml:3",
       "template 'Loop' includes itself"},
      {"missing template", "objects:\n  - template: Nowhere\n", "Bad.yaml:2", "no template 'Nowhere'"},
      {"template name as a path", "objects:\n  - template: ../scenes/Bad\n", "Bad.yaml:2", "not a valid template name"},
      {"alias inside itself", "objects:\n  - &a {name: loop, children: [*a]}\n", "Bad.yaml:2:32",
       "objects[0].children[0]: alias '*a' is inside the node it names"},
      {"aliases that fan out", fanOut, "Bad.yaml:", "expands to more than"},
      {"nesting deeper than the parser takes",
       "objects:\n  - " + Repeat("{name: a, children: [", 20000) + Repeat("]}", 20000) + "\n", "Bad.yaml:2",
       "nested deeper than 640 levels"},
      {"objects nested deeper than 256",
       "objects:\n  - " + Repeat("{children: [", 300) + Repeat("]}", 300) + "\n", "Bad.yaml:2",
       "objects nested deeper than 256 levels"},
      {"a value nested deeper than 64",
       "objects:\n  - name: A\n    components:\n      - {type: Tuning, waves: " + Repeat("[", 70) + Repeat("]", 70) +
           "}\n",
       "Bad.yaml:4:31", "A.Tuning.waves: a value nested deeper than 64 levels"},
      {"a key given twice", "objects:\n  - name: A\n    components:\n      - {type: Tuning, speed: 1, speed: 2}\n",
       "Bad.yaml:4:34", "objects[0].components[0].speed: malformed YAML: duplicate key 'speed'"},
  };
}

// Shows the short title when a case fails, not the raw bytes or the very long scene texts.
void PrintTo(const BrokenScene& broken, std::ostream* out) { *out << broken.what; }

// Only the TEST_P below uses this class. The plain tests with the same suite name are separate,
// because the parameterised ones run under Table/BadData.
class BadData : public ::testing::TestWithParam<BrokenScene> {};

TEST_P(BadData, NamesFileLineAndFieldAndLoadsNothing) {
  const BrokenScene& broken = GetParam();
  // Each case gets a fresh engine whose files are given as path and text. Loop.yaml is present in
  // every case, though only one scene uses it.
  TestEngine test({{"build.yaml", "scenes: [Good, Bad]\n"},
                   {"scenes/Good.yaml", "objects:\n  - name: Survivor\n"},
                   {"scenes/Bad.yaml", broken.scene},
                   {"templates/Loop.yaml", "name: Loop\nchildren:\n  - template: Loop\n"}});
  // A scene must be running first, or there would be nothing for the failed load to damage.
  ASSERT_TRUE(test.LoadScene("Good"));
  EXPECT_FALSE(test->scenes().LoadSceneNow("Bad"));
  // The failed load must not have begun to replace anything: the active name and the object of the
  // old scene are both still there.
  EXPECT_EQ(test->scenes().activeSceneName(), "Good");
  EXPECT_NE(test.Find("Survivor"), nullptr);

  bool named = false;
  for (const log::Line& line : test.logs().Lines()) {
    // Place and subject must stand in the same error line. Two errors that each name one of them
    // would not tell the reader where the fault is.
    if (line.level == log::Level::Error && line.text.find(broken.where) != std::string::npos &&
        line.text.find(broken.mentions) != std::string::npos) {
      named = true;
    }
  }
  EXPECT_TRUE(named) << broken.what << ": no error naming " << broken.where << " and '" << broken.mentions << "'";
  // The closing message for the whole scene is required in addition to the detailed one.
  EXPECT_TRUE(test.logs().Contains(log::Level::Error, "Scene 'Bad' has errors and was not loaded"));
}

// Test names may hold only letters, digits and underscores, so "wrong type" becomes wrong_type.
// Titles must stay distinct after this change, because GoogleTest refuses duplicate names.
INSTANTIATE_TEST_SUITE_P(Table, BadData, ::testing::ValuesIn(BrokenScenes()), [](const auto& test_info) {
  std::string name = test_info.param.what;
  for (char& c : name) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // have.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
});

TEST(BadData, ValuesOutsideTheirLimitsKeepTheDefaultAndLenientOnesLoad) {
  TestEngine test(std::map<std::string, std::string>{{"build.yaml", "scenes: [S]\n"},
                   {"scenes/S.yaml", "objects:\n  - name: A\n    components:\n      - {type: Tuning, count: 500}\n"}});
  // A lenient field is its component's to repair: the scene loads with the value as given.
  ASSERT_TRUE(test.LoadScene("S"));
  // The limit of this field is 0 to 100, yet 500 arrives unchanged and the load succeeds.
  EXPECT_EQ(test.Find("A")->GetComponent<Tuning>()->count, 500);

  LoadContext checking(&test.engine(), "S.yaml");
  // In a data check a lenient limit is reported like a strict one, so count and speed both give
  // errors.
  checking.checkingData = true;
  // The built objects are dropped at once; only the errors gathered in the context matter here.
  SceneManager::BuildObjects(test.engine(),
                             "objects:\n  - name: A\n    components:\n      - {type: Tuning, count: 500, speed: -1}\n",
                             checking);
  // Both faults are collected in one pass. The number is asserted because the next lines index
  // into the list.
  ASSERT_EQ(checking.errors().size(), 2u);
  // Within the braces 500 starts at column 31, and -1 at column 43.
  EXPECT_EQ(checking.errors()[0].ToString(), "S.yaml:4:31: A.Tuning.count: must be between 0 and 100, got 500");
  EXPECT_EQ(checking.errors()[1].ToString(), "S.yaml:4:43: A.Tuning.speed: must be 0 or more, got -1");

  // Outside a data check a strict limit still refuses, and the field keeps its default.
  LoadContext loading(&test.engine(), "S.yaml");
  auto roots = SceneManager::BuildObjects(
      test.engine(), "objects:\n  - name: A\n    components:\n      - {type: Tuning, speed: -1}\n", loading);
  ASSERT_EQ(loading.errors().size(), 1u);
  // The object is built in spite of the error, so a caller has to look at the errors and not at
  // the returned list to know whether the data was good.
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(roots[0]->GetComponent<Tuning>()->speed, 2.5f);
}

// Only regular files are read: a pipe would block the reader for ever, a device would feed it
// without end. Each is an error naming the template, and the scene does not load.
TEST(BadData, ATemplateThatIsAPipeOrADeviceIsRefusedWithoutReadingIt) {
  TempDir root;
  const std::filesystem::path data = root / "data";
  std::filesystem::create_directories(data / "templates");
  std::filesystem::create_directories(data / "scenes");
  std::ofstream(data / "build.yaml") << "scenes: [S]\n";
  std::ofstream(data / "scenes/S.yaml") << "objects:\n  - template: Pipe\n  - template: Zero\n";
  // Nothing ever writes to this pipe, so a plain open for reading would hang the test and not fail
  // it.
  ASSERT_EQ(::mkfifo((data / "templates/Pipe.yaml").c_str(), 0644), 0);
  // The entry is a link, but the message expected below speaks of a device: the type is taken
  // after following the link.
  std::filesystem::create_symlink("/dev/zero", data / "templates/Zero.yaml");
  // The files come from the folder on disk, so the map of texts stays empty.
  TestEngine test({}, data);
  EXPECT_FALSE(test->scenes().LoadSceneNow("S"));
  // Both templates are reported from a single load, so the first refusal does not end the reading.
  // Column 15 is where the template name starts after "  - template: ".
  EXPECT_TRUE(test.logs().Contains(log::Level::Error,
                                   "S.yaml:2:15: template 'Pipe': templates/Pipe.yaml cannot be read: not a regular file (a pipe)"));
  EXPECT_TRUE(test.logs().Contains(log::Level::Error, "S.yaml:3:15: template 'Zero': templates/Zero.yaml cannot be read: "
                                                      "not a regular file (a device)"));
}

TEST(BadData, AComponentOfAFailedSceneNeverWakes) {
  // The journal outlives a single test, so entries of earlier tests must go before it can be
  // expected to stay empty.
  Journal().clear();
  // The Probe is listed before the faulty count, so it has been read without error by the time 1.5
  // is refused as a whole number.
  TestEngine test(std::map<std::string, std::string>{
      {"build.yaml", "scenes: [Bad]\n"},
      {"scenes/Bad.yaml", "objects:\n  - components:\n      - type: Probe\n      - type: Tuning\n        count: 1.5\n"}});
  EXPECT_FALSE(test->scenes().LoadSceneNow("Bad"));
  // No entry means that components wake only after the whole scene has been read without errors,
  // not one by one as they are built.
  EXPECT_TRUE(Journal().empty());
}

}  // namespace
}  // namespace sr::testing
