// `stormreach save dump FILE` and `save build FILE`.

#include "core/save_commands.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "core/save_codec.h"
#include "save_samples.h"
#include "support/test_paths.h"

namespace sr::testing {
namespace {

// The name includes its extension, because each golden stem has both a .save and a .json file.
std::filesystem::path GoldenPath(const std::string& name) { return SourceDir() / "tests/core/golden" / name; }

// Serves for saves as well as JSON: binary mode keeps each byte, and std::string can hold zeros. A
// missing file reads as an empty string, so a comparison with real output then fails.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What one command left behind: its exit status (0 for success, 1 for the errors tested here) and
// the text of its two output streams.
struct CommandRun {
  int status;
  std::string out;
  std::string err;
};

// Calls the command in this process with string streams in place of the standard ones. The status
// is taken first, since the streams are empty until the command has run.
CommandRun Dump(const std::filesystem::path& file) {
  std::ostringstream out, err;
  int status = RunSaveDump(file.string(), out, err);
  return {status, out.str(), err.str()};
}

// The JSON goes in through the input stream, and the path is the file to be written. The command
// has no output stream, so out stays empty.
CommandRun Build(const std::filesystem::path& file, const std::string& json) {
  std::istringstream in(json);
  std::ostringstream err;
  int status = RunSaveBuild(file.string(), in, err);
  return {status, "", err.str()};
}

// The JSON form of the golden saves is pinned by files too: tests/core/golden/<stem>.json.
TEST(SaveCommands, DumpPrintsTheGoldenJson) {
  for (const auto& [stem, data] : GoldenSamples()) {
    SCOPED_TRACE(stem);
    CommandRun r = Dump(GoldenPath(stem + ".save"));
    ASSERT_EQ(r.status, 0) << r.err;
    // An intact save must not cause a warning either.
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, ReadText(GoldenPath(stem + ".json")));
  }
}

TEST(SaveCommands, DumpKeysAreTheMemberNamesInMemberOrder) {
  CommandRun r = Dump(GoldenPath("progress.save"));
  ASSERT_EQ(r.status, 0);
  // ordered_json keeps the keys as they stand in the text. Plain nlohmann::json sorts them, which
  // would hide a wrong order.
  const auto v = nlohmann::ordered_json::parse(r.out);
  std::vector<std::string> keys;
  for (const auto& [key, value] : v.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"slevels", "levels", "mainWeaponIds", "sideWeaponIds", "score",
                                            "headshots", "killcount", "aimAssist", "autoFire", "resolutionIdx",
                                            "qualityIdx", "dynamicLighting", "sensitivity", "curWeaponId",
                                            "curSideWeaponId", "tutFinished", "firstTime"}));
  keys.clear();
  for (const auto& [key, value] : v["slevels"][0].items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"name", "sceneIdx", "group", "status", "id", "reward"}));
  keys.clear();
  for (const auto& [key, value] : v["slevels"][0]["reward"].items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"time", "killCount", "headshots", "score"}));
  EXPECT_TRUE(v["levels"].is_null());
  // The key of an absent reward is still printed, with null as its value.
  EXPECT_TRUE(v["slevels"][5]["reward"].is_null());
}

// Build writes exactly the bytes of Save() for the values the game writes: the golden files.
TEST(SaveCommands, BuildFromTheGoldenJsonWritesTheGoldenBytes) {
  TempDir dir;
  // The variants sample is left out because JSON can't express its shared objects. All rounds
  // write to one path, so from the second on Build also has to replace an existing file.
  for (const char* stem : {"new_game", "progress", "null_slevels", "empty_lists"}) {
    SCOPED_TRACE(stem);
    CommandRun r = Build(dir / "out.save", ReadText(GoldenPath(std::string(stem) + ".json")));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadText(dir / "out.save"), ReadText(GoldenPath(std::string(stem) + ".save")));
  }
}

// JSON has no object identity: the variants' shared rewards and repeated entry come back as
// objects of their own, so the bytes differ, but dumping the built file gives the same JSON.
TEST(SaveCommands, DumpBuildDumpIsAFixedPoint) {
  TempDir dir;
  const std::string json = ReadText(GoldenPath("variants.json"));
  // The build must succeed first, or the dump below would fail for want of a file.
  ASSERT_EQ(Build(dir / "v.save", json).status, 0);
  EXPECT_EQ(Dump(dir / "v.save").out, json);
}

TEST(SaveCommands, FloatsAreExactAndNonFiniteOnesAreStrings) {
  // Five kinds of float: one without an exact binary form, NaN, an infinity, the smallest
  // denormal, which is lost if rounded to zero, and 83.25, which is exact.
  GameData g = SampleProgress();
  (*g.slevels)[0]->reward->time = 0.1f;
  (*g.slevels)[1]->reward->time = std::numeric_limits<float>::quiet_NaN();
  (*g.slevels)[2]->reward->time = -std::numeric_limits<float>::infinity();
  (*g.slevels)[3]->reward->time = std::numeric_limits<float>::denorm_min();
  // The literal is 2^24 + 1, which a float can't hold; it is stored as 16777216, and that value
  // has to survive the trip.
  g.sensitivity = 16777217.0f;
  (*g.slevels)[4]->reward->time = 83.25f;
  // The indent of -1 gives compact text with no space after the colon, as the searches below
  // expect.
  const std::string text = GameDataToJson(g, -1);
  // The comma is part of the search: it ends the number, so a longer form such as 0.10000000149
  // doesn't match.
  EXPECT_NE(text.find("\"time\":0.1,"), std::string::npos) << text;
  EXPECT_NE(text.find("\"time\":83.25,"), std::string::npos) << text;
  EXPECT_NE(text.find("\"time\":\"NaN\""), std::string::npos);
  EXPECT_NE(text.find("\"time\":\"-Infinity\""), std::string::npos);
  std::string why;
  auto back = GameDataFromJson(text, why);
  ASSERT_TRUE(back) << why;
  // Compares encoded bytes because a NaN would make a comparison of the values fail even when
  // nothing was lost.
  EXPECT_EQ(EncodeGameData(*back), EncodeGameData(g));
}

TEST(SaveCommands, DumpOfADamagedOrMissingFileIsAOneLineError) {
  TempDir dir;
  {
    // The temporary stream is destroyed at the end of the statement, which writes out and closes
    // the file before Dump opens it.
    std::ofstream(dir / "bad.save", std::ios::binary) << "garbage";
  }
  for (const auto& file : {dir / "bad.save", dir / "missing.save"}) {
    CommandRun r = Dump(file);
    EXPECT_EQ(r.status, 1);
    // Nothing may reach the output on failure, so a reader of it never gets half a document.
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(file.string()), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  const std::string golden = ReadText(GoldenPath("progress.save"));
  // The first 300 bytes still hold the complete header and library record, so the failure comes
  // from data that ends early, not from an unknown format.
  std::ofstream(dir / "cut.save", std::ios::binary) << golden.substr(0, 300);
  CommandRun r = Dump(dir / "cut.save");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("truncated"), std::string::npos) << r.err;
}

std::string ValidJson() { return ReadText(GoldenPath("progress.json")); }
// The owned main weapons as progress.json writes them.
const std::string kMainIds = "\"mainWeaponIds\": [\n    -1,\n    3,\n    7\n  ]";

// Changes the first match alone, which is why an edit of "status" or "time" below is reported for
// slevels[0]. Text that isn't found fails the test and comes back unchanged; EXPECT is used
// because the function returns a value.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

TEST(SaveCommands, BadJsonIsAOneLineErrorWithLineAndColumn) {
  TempDir dir;
  const std::string valid = ValidJson();
  // The input and a part of the message it must cause. The fragment also labels the case in a
  // failure, as the JSON is too long for that.
  struct Case {
    std::string json;
    std::string fragment;
  };
  const std::vector<Case> cases = {
      {"", "line 1, column 1: syntax error"},
      {"{\n  \"score\": 1,\n}", "line 3, column 1: syntax error"},
      {"[1, 2]", "the save: expected an object, found an array"},
      {Replace(valid, "\"score\": 12345", "\"score\": \"12345\""), "score: expected an integer, found a string"},
      {Replace(valid, "\"score\": 12345", "\"score\": 1.5"), "score: expected an integer, found 1.5"},
      {Replace(valid, "\"score\": 12345", "\"score\": 2147483648"), "score: 2147483648 is out of range"},
      {Replace(valid, "\"score\": 12345,", ""), "missing key \"score\""},
      {Replace(valid, "\"score\": 12345", "\"score\": 12345, \"money\": 1"), "unknown key \"money\""},
      {Replace(valid, "\"score\": 12345", "\"score\": 12345, \"score\": 1"), "duplicate key \"score\""},
      {Replace(valid, "\"aimAssist\": true", "\"aimAssist\": 1"), "aimAssist: expected true or false, found a number"},
      {Replace(valid, "\"levels\": null", "\"levels\": []"), "levels: must be null"},
      {Replace(valid, "\"status\": 2", "\"status\": 3"), "slevels[0].status: 3 is no Status value"},
      {Replace(valid, "\"group\": 0", "\"group\": -1"), "slevels[0].group: -1 is no Group value"},
      {Replace(valid, "\"time\": 83.25", "\"time\": 1e39"), "slevels[0].reward.time: 1e39 is out of range for a 32-bit float"},
      {Replace(valid, "\"time\": 83.25", "\"time\": \"fast\""), "expected a number, \"NaN\""},
      {Replace(valid, kMainIds, "\"mainWeaponIds\": [-1, true]"), "mainWeaponIds[1]: expected an integer"},
      {Replace(valid, kMainIds, "\"mainWeaponIds\": 7"), "mainWeaponIds: expected an array of integers or null"},
      {Replace(valid, "\"name\": null", "\"name\": 5"), "slevels[0].name: expected a string or null"},
      {Replace(valid, "\"id\": 0,", "\"id\": 0, \"extra\": 0,"), "slevels[0]: unknown key \"extra\""},
      {Replace(valid, "\"killCount\": 12,", ""), "slevels[0].reward: missing key \"killCount\""},
      {valid + "x", "syntax error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fragment);
    CommandRun r = Build(dir / "out.save", c.json);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.fragment), std::string::npos) << r.err;
    // Errors of meaning, such as a wrong type or a missing key, need a position as much as syntax
    // errors do.
    EXPECT_NE(r.err.find("line "), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // A refused input must leave no file. The cases share one path, so a file left by one would
    // fail the later ones as well.
    EXPECT_FALSE(std::filesystem::exists(dir / "out.save"));
  }
}

TEST(SaveCommands, BuildErrorPositionPointsAtTheValue) {
  TempDir dir;
  const std::string json = Replace(ValidJson(), "\"score\": 12345", "\"score\": true");
  CommandRun r = Build(dir / "out.save", json);
  // The first "true" is the one just put in, because score comes before the boolean members in the
  // file.
  const size_t at = json.find("true");
  const int line = static_cast<int>(std::count(json.begin(), json.begin() + static_cast<long>(at), '\n')) + 1;
  // Distance from the last line break, which counts columns from 1. With the break at offset 100,
  // two spaces, the key with its colon and one space fill 101 to 111, so the value at 112 is in
  // column 12.
  const int column = static_cast<int>(at - json.rfind('\n', at));
  EXPECT_NE(r.err.find("line " + std::to_string(line) + ", column " + std::to_string(column) + ": score"),
            std::string::npos)
      << r.err;
}

TEST(SaveCommands, BuildIntoAMissingFolderIsAOneLineError) {
  TempDir dir;
  CommandRun r = Build(dir / "no" / "such" / "out.save", ValidJson());
  EXPECT_EQ(r.status, 1);
  // The message has to name the file that couldn't be written.
  EXPECT_NE(r.err.find("out.save"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
}

TEST(SaveCommands, DumpReadsOnlyRegularFilesAndWarnsOfBytesAfterTheEnd) {
  TempDir dir;
  // Opening a FIFO for reading normally blocks until a writer appears, so without the file type
  // check the test would hang here. The result is asserted because a FIFO that wasn't created
  // would give a different error.
  ASSERT_EQ(::mkfifo((dir / "fifo.save").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir / "zero.save");
  for (const char* name : {"fifo.save", "zero.save"}) {
    CommandRun r = Dump(dir / name);  // neither waits for a writer nor reads the endless device
    EXPECT_EQ(r.status, 1) << name;
    EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
  }
  // Adds four bytes behind a complete save. The dump still succeeds with the same JSON, and the
  // warning goes to the error stream, so the output stays valid JSON.
  std::ofstream(dir / "long.save", std::ios::binary) << ReadText(GoldenPath("progress.save")) << "tail";
  CommandRun r = Dump(dir / "long.save");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, ReadText(GoldenPath("progress.json")));
  EXPECT_NE(r.err.find("warning: " + (dir / "long.save").string() + ": 4 bytes after the end"), std::string::npos)
      << r.err;
}

TEST(SaveCommands, BuildWritesOnlyARegularFileOrANewPath) {
  TempDir dir;
  // Its contents show whether Build wrote through the link that points to it.
  std::ofstream(dir / "victim", std::ios::binary) << "precious";
  std::filesystem::create_symlink(dir / "victim", dir / "link.save");
  std::filesystem::create_directory(dir / "folder.save");
  for (const char* name : {"link.save", "folder.save"}) {
    CommandRun r = Build(dir / name, ValidJson());
    EXPECT_EQ(r.status, 1) << name;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  EXPECT_EQ(ReadText(dir / "victim"), "precious");
  // The link must still be a link: replacing it with a new file would leave the victim intact but
  // still be wrong.
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.save"));
  std::ofstream(dir / "old.save", std::ios::binary) << "old";
  EXPECT_EQ(Build(dir / "old.save", ValidJson()).status, 0);
  // Comparing the complete contents shows that nothing of the old file remains.
  EXPECT_EQ(ReadText(dir / "old.save"), ReadText(GoldenPath("progress.save")));
}

TEST(SaveCommands, BuildRefusesASaveTheGameWouldNotRead) {
  TempDir dir;
  // Five million weapon ids: about 20 MB of save, more than the game opens.
  std::string ids = "[";
  // The comma goes before each number but the first, as JSON allows none at the end. At four bytes
  // an id the list alone takes 20,000,000 bytes in the save.
  for (int i = 0; i < 5'000'000; ++i) ids += i ? ",7" : "7";
  ids += "]";
  CommandRun r = Build(dir / "huge.save", Replace(ValidJson(), kMainIds, "\"mainWeaponIds\": " + ids));
  EXPECT_EQ(r.status, 1);
  // The input is valid JSON with valid ids, so size is the one reason to refuse it. The printed
  // message is cut to 300 characters in case it quotes the input.
  EXPECT_NE(r.err.find("larger than the game reads"), std::string::npos) << r.err.substr(0, 300);
  EXPECT_FALSE(std::filesystem::exists(dir / "huge.save"));
}

}  // namespace
}  // namespace sr::testing
