// `stormreach check-data` over a small data folder broken in one way at a time: each fault is
// reported as one line, file:line:column: field: message, and nothing hangs or crashes.

#include "platform/engine/data_check.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace sr::testing {
namespace {

// Writes small data folders to disk, runs DataCheck::Run over them and compares its error count
// and report text with a table. GoodData gives a folder that passes, each Fault names one path to
// break in it, and CheckData::Write lays out the result under root_. The report then goes through
// ErrorLines, which keeps the lines that count as errors, and OneErrorLine, which checks their
// shape. Rows and columns in the table depend on the exact text of the files, so an edit to the
// good data can move them.
const char* const kLevels = R"(type: LevelDataAsset
levels:
  - {levelname: Harbor, status: Unlocked, sceneIdx: 0, levelReward: {}}
  - {levelname: Warehouse, sceneIdx: 0, levelReward: {}}
tLevels:
  - {levelname: Range, sceneIdx: 0, levelReward: {}}
)";

// The first weapon must carry id -1 and the ids must differ. Two faults below each break one of
// these rules by replacing an id in this text.
const char* const kWeapons = R"(type: WeaponsInventory
weaponsData:
  - {weaponName: Carbine, id: -1, price: 0}
  - {weaponName: Rifle, id: 1, price: 100}
)";

// A folder that passes, with one file of each kind the faults below break.
std::map<std::string, std::string> GoodData() {
  // The build list names one scene, so 0 is the only sceneIdx in range and the table can use 1 as
  // the first bad one. The keys are paths relative to the data folder, and a fault replaces a file
  // by using the same key.
  return {
      {"build.yaml", "scenes: [A]\n"},
      {"scenes/A.yaml", "objects:\n  - name: Floor\n    components: [{type: BoxCollider, size: [4, 1, 4]}]\n"},
      {"templates/Crate.yaml", "name: Crate\ncomponents: [{type: BoxCollider}]\n"},
      {"assets/LevelData.yaml", kLevels},
      {"assets/MainWeapons.yaml", kWeapons},
      {"input.yaml", "axes:\n  Horizontal:\n    - keys: {negative: [A], positive: [D]}\nbuttons:\n  Jump: [Space]\n"},
      {"anim/walker.yaml", "layers:\n  - name: Base\n    states: [{name: Idle, clip: {length: 1}}]\n"},
  };
}

// Changes the first match only, so `from` must be long enough to pick the right entry: "id: 1,"
// skips the Carbine's "id: -1," and lands on the Rifle. Text that is not found fails the
// expectation, so a stale table entry cannot quietly yield an unbroken file.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// One row of the table. A trailing '/' or '|' on `file` is a marker for Write and not part of the
// path; `text` goes unused in those rows.
struct Fault {
  std::string what;
  std::string file;  ///< Relative path written with `text` over the good folder ("" : none).
  std::string text;
  // Compared as a prefix, so the reported line may say more after this text.
  std::string expected;  ///< The error line without the folder: "scenes/A.yaml:3:7: field: message".
  // The total for the whole folder. Above 1, `expected` describes just one of the errors and the
  // others are checked for shape alone.
  int errors = 1;
};

// Rows and columns count from 1, and a column points at the offending value where there is one. In
// "size: [4, 0, 4]" of scenes/A.yaml the 0 is the 48th character of the third line, hence 3:48. A
// missing key has no value to point at, so the level without a reward is placed at its opening
// brace, 4:5.
std::vector<Fault> Faults() {
  return {
      {"input map: unknown key", "input.yaml", "axes:\n  Horizontal:\n    - keys: {positive: [Dee]}\n",
       "input.yaml:3:25: axes.Horizontal[0].keys.positive[0]: unknown key or button 'Dee'"},
      {"input map: malformed", "input.yaml", "axes: [\n", "input.yaml:2:1: malformed YAML"},
      {"animation controller: no layers", "anim/walker.yaml", "layers: []\n",
       "anim/walker.yaml:1:9: layers: a controller needs at least one layer"},
      {"animation controller: unknown state", "anim/walker.yaml",
       "layers:\n  - name: Base\n    default: Run\n    states: [{name: Idle, clip: {length: 1}}]\n",
       "anim/walker.yaml:3:14: layers[Base].default: no state named 'Run' in this layer"},
      {"enum out of range", "assets/LevelData.yaml", Replace(kLevels, "status: Unlocked", "status: 7"),
       "assets/LevelData.yaml:3:33: levels[0].status: 7 is not a value of Status: expected Locked (0), Unlocked (1) or "
       "Cleared (2)"},
      {"duplicate level name", "assets/LevelData.yaml", Replace(kLevels, "levelname: Range", "levelname: Harbor"),
       "assets/LevelData.yaml:6:17: tLevels[0].levelname: level name 'Harbor' is already given to levels[0]"},
      {"level without a reward", "assets/LevelData.yaml",
       Replace(kLevels, "{levelname: Warehouse, sceneIdx: 0, levelReward: {}}", "{levelname: Warehouse, sceneIdx: 0}"),
       "assets/LevelData.yaml:4:5: levels[1].levelReward: every level needs a levelReward"},
      {"scene index outside the build list", "assets/LevelData.yaml",
       Replace(kLevels, "{levelname: Range, sceneIdx: 0", "{levelname: Range, sceneIdx: 1"),
       "assets/LevelData.yaml:6:34: tLevels[0].sceneIdx: 1 is outside the build list, which has 1 scenes"},
      {"negative scene index", "assets/LevelData.yaml",
       Replace(kLevels, "{levelname: Range, sceneIdx: 0", "{levelname: Range, sceneIdx: -2147483648"),
       "assets/LevelData.yaml:6:34: tLevels[0].sceneIdx: must be 0 or more, got -2147483648"},
      {"weapon id given twice", "assets/MainWeapons.yaml", Replace(kWeapons, "id: 1,", "id: -1,"),
       "assets/MainWeapons.yaml:4:29: weaponsData[1].id: id -1 is already weaponsData[0]'s"},
      {"starter without id -1", "assets/MainWeapons.yaml", Replace(kWeapons, "id: -1,", "id: 0,"),
       "assets/MainWeapons.yaml:3:31: weaponsData[0].id: the first weapon is the starter and carries id -1, not 0"},
      {"missing template", "assets/MainWeapons.yaml", Replace(kWeapons, "price: 100", "price: 100, weaponInvView: Gone"),
       "assets/MainWeapons.yaml:4:59: weaponsData[1].weaponInvView: no template 'Gone'"},
      {"missing texture", "scenes/A.yaml",
       "objects:\n  - name: Wall\n    components: [{type: MeshRenderer, material: {texture: Nowhere}}]\n",
       "scenes/A.yaml:3:59: Wall.MeshRenderer.material.texture: no texture 'Nowhere'"},
      {"missing sound clip", "scenes/A.yaml", "objects:\n  - name: Radio\n    components: [{type: AudioSource, clip: Mute}]\n",
       "scenes/A.yaml:3:44: Radio.AudioSource.clip: no resource 'Mute'"},
      {"non-positive collider size", "scenes/A.yaml",
       "objects:\n  - name: Floor\n    components: [{type: BoxCollider, size: [4, 0, 4]}]\n",
       "scenes/A.yaml:3:48: Floor.BoxCollider.size: must be above 0, got 0"},
      {"non-positive controller radius", "templates/Crate.yaml",
       "name: Crate\ncomponents: [{type: CharacterController, radius: -0.5}]\n",
       "templates/Crate.yaml:2:50: Crate.CharacterController.radius: must be above 0, got -0.5"},
      {"empty build list", "build.yaml", "scenes: []\n", "build.yaml:1:9: scenes: the build list names no scenes"},
      {"a scene that is a folder", "scenes/A.yaml/", "",
       "build.yaml:1:10: scenes[0]: scene 'A': scenes/A.yaml is not a regular file", 2},
      {"a template that is a pipe", "templates/Crate.yaml|", "",
       "templates/Crate.yaml: cannot be read: not a regular file (a pipe)"},
  };
}

// GoogleTest finds this by argument-dependent lookup and prints the fault's title in place of its
// raw bytes.
void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.what; }

class CheckData : public ::testing::TestWithParam<Fault> {
 protected:
  // Writes the good folder with the fault over it: a path ending in '/' is made a folder, one
  // ending in '|' a pipe.
  std::filesystem::path Write(const Fault* fault) {
    const std::filesystem::path data = root_ / "data";
    std::map<std::string, std::string> files = GoodData();
    std::string special;
    if (fault && !fault->file.empty()) {
      const char last = fault->file.back();
      if (last == '/' || last == '|') {
        special = fault->file;
        // The regular file must not be written, or the folder or pipe made later could not take
        // its path.
        files.erase(fault->file.substr(0, fault->file.size() - 1));
      } else {
        files[fault->file] = fault->text;
      }
    }
    for (const auto& [path, text] : files) {
      std::filesystem::create_directories((data / path).parent_path());
      // The temporary stream closes at the end of the statement, so the text is on disk before the
      // check reads it.
      std::ofstream(data / path, std::ios::binary) << text;
    }
    if (!special.empty()) {
      const std::filesystem::path path = data / special.substr(0, special.size() - 1);
      // The loop above made parents only for the files it wrote. With scenes/A.yaml erased nothing
      // else lives in scenes, so that folder does not exist yet.
      std::filesystem::create_directories(path.parent_path());
      if (special.back() == '/') {
        std::filesystem::create_directories(path);
      } else {
        // Nothing ever writes to this pipe, so a plain blocking open for reading would wait
        // forever. The check has to tell from the file's type.
        EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0);
      }
    }
    return data;
  }

  TempDir root_;
};

// Whatever does not start with one of the two known prefixes counts as an error, so a new kind of
// notice in the report would upset the counts in the tests.
std::vector<std::string> ErrorLines(const std::string& report) {
  std::vector<std::string> lines;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("check-data: ", 0) != 0 && line.rfind("warning: ", 0) != 0) lines.push_back(line);
  }
  return lines;
}

// "FILE:LINE:COLUMN: field: message" (or "FILE: message" for a file that cannot be read), with
// FILE inside the checked folder.
bool OneErrorLine(const std::string& line, const std::string& folder) {
  if (line.rfind(folder, 0) != 0) return false;
  // The search starts after the folder, whose own name may hold ": ". In "/scenes/A.yaml:3:48:
  // Floor" the first colon followed by a space is the one after 48, which leaves
  // "/scenes/A.yaml:3:48" as the place.
  std::size_t at = line.find(": ", folder.size());
  if (at == std::string::npos) return false;
  const std::string place = line.substr(folder.size(), at - folder.size());
  const std::size_t colon = place.find(':');
  // A place with no colon is a bare file name, the form for a file that cannot be read. Once there
  // is one colon, both row and column are required.
  if (colon != std::string::npos) {
    const std::size_t second = place.find(':', colon + 1);
    if (second == std::string::npos) return false;
    const std::string row = place.substr(colon + 1, second - colon - 1);
    const std::string column = place.substr(second + 1);
    auto digits = [](const std::string& text) {
      return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(row) || !digits(column)) return false;
  }
  return line.size() > at + 2 && line.find('\n') == std::string::npos;
}

// A plain TEST_F on the parameterised fixture has no parameter, so neither it nor Write may call
// GetParam here.
TEST_F(CheckData, TheGoodFolderPasses) {
  std::ostringstream out;
  EXPECT_EQ(DataCheck::Run(Write(nullptr), out), 0) << out.str();
  // A count of 0 is not enough: the report must not say that something was left unchecked either.
  EXPECT_EQ(out.str().find("not checked"), std::string::npos) << out.str();
}

TEST_P(CheckData, EachFaultIsOneLineNamingFileLineColumnAndField) {
  const Fault& fault = GetParam();
  const std::filesystem::path data = Write(&fault);
  std::ostringstream out;
  const int errors = DataCheck::Run(data, out);
  const std::vector<std::string> lines = ErrorLines(out.str());
  // The returned count and the printed lines are compared separately, so an error counted but not
  // printed, or printed twice, fails.
  EXPECT_EQ(errors, fault.errors) << out.str();
  EXPECT_EQ(static_cast<int>(lines.size()), fault.errors) << out.str();
  const std::string expected = (data / fault.expected).string();
  bool found = false;
  for (const std::string& line : lines) found = found || line.rfind(expected, 0) == 0;
  EXPECT_TRUE(found) << "expected a line starting " << expected << "\n" << out.str();
  // Every line has the one shape; a fault without a place (an unreadable file) has no line.
  for (const std::string& line : lines) EXPECT_TRUE(OneErrorLine(line, data.string())) << line;
}

// Test names may hold only letters, digits and underscores and must be unique, so titles have to
// differ after the replacement too: "input map: unknown key" becomes "input_map__unknown_key".
INSTANTIATE_TEST_SUITE_P(Table, CheckData, ::testing::ValuesIn(Faults()), [](const auto& test_info) {
  std::string name = test_info.param.what;
  for (char& c : name) {
    // The cast matters because isalnum is undefined for negative char values.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
});

}  // namespace
}  // namespace sr::testing
