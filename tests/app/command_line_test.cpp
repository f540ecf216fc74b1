// The command line as a user types it: what is refused, in words, and what runs.
#include "app/command_line.h"
#include "support/test_paths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace sr::app {
namespace {

using ::testing::HasSubstr;
using sr::testing::SourceDir;

struct Result {
  int status = 0;
  std::string out;
  std::string err;
};

// Runs Main in-process with its two streams captured. The strings are taken by value because argv
// holds writable pointers into them, so they must stay alive and unresized until Main returns. The
// program name goes in first, ahead of the caller's arguments.
Result RunMain(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "stormreach");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  std::ostringstream out;
  std::ostringstream err;
  Result result;
  result.status = Main(static_cast<int>(argv.size()), argv.data(), out, err);
  result.out = out.str();
  result.err = err.str();
  return result;
}

TEST(CommandLine, BadValuesAreRefusedSayingWhatIsExpected) {
  struct Case {
    std::vector<std::string> arguments;
    // Matched as a substring of the error stream, so a case may give just the telling part of the
    // message, as the "12x" seed does.
    const char* says;
  };
  // The numeric cases sit at or past the edges: 18446744073709551616 is 2^64, one more than a
  // 64-bit unsigned seed can hold.
  const Case cases[] = {
      {{"--frames", "0"}, "--frames: expected a whole number of frames, 1 or more"},
      {{"--frames", "abc"}, "--frames: expected a whole number of frames, 1 or more"},
      {{"--frames", "-3"}, "--frames: expected a whole number of frames, 1 or more"},
      {{"--frames", "99999999999"}, "--frames: expected a whole number of frames, 1 or more"},
      {{"--seed", "-1"}, "--seed: expected a whole number from 0 to 18446744073709551615"},
      {{"--seed", "18446744073709551616"}, "--seed: expected a whole number from 0 to 18446744073709551615"},
      {{"--seed", "12x"}, "--seed: expected a whole number"},
      {{"--data-dir", ""}, "--data-dir: expected a folder for the save file and the log, got an empty name"},
      {{"--window-size", "10x10"}, "--window-size: expected WIDTHxHEIGHT between 64 and 16384"},
      {{"--autofire"}, "go with --bot"},
      {{"--bot", "--aim-assist", "--autofire"}, "--aim-assist and --autofire exclude each other"},
      {{"--virtual-pad", "pad.txt"}, "--virtual-pad needs a window"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    std::vector<std::string> arguments = c.arguments;
    // Appended to each case, so the first becomes "--frames 0 --headless". The --virtual-pad case
    // depends on it, since that option is refused for want of a window.
    arguments.push_back("--headless");
    const Result result = RunMain(arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_THAT(result.err, HasSubstr(c.says));
    EXPECT_EQ(result.out, "") << "nothing ran";
  }
}

TEST(CommandLine, OptionsMayFollowTheSubCommand) {
  const std::string data = (SourceDir() / "data").string();
  EXPECT_EQ(RunMain({"check-data", "--game-data", data}).status, 0);
  EXPECT_EQ(RunMain({"--game-data", data, "check-data"}).status, 0);
  // The folder given after the sub-command is the one checked.
  const Result missing = RunMain({"check-data", "--game-data", "/nonexistent/stormreach-data"});
  // A failed check answers 1 and reports on the output stream, unlike a refused command line,
  // which answers 2 and writes to the error stream.
  EXPECT_EQ(missing.status, 1);
  EXPECT_THAT(missing.out, HasSubstr("/nonexistent/stormreach-data"));
}

TEST(CommandLine, LargestSeedRunsHeadless) {
  sr::testing::TempDir dir;
  // The seed is 2^64 - 1, which a signed 64-bit parse or print would not carry through; finding it
  // unchanged in the summary covers both directions.
  const Result result = RunMain({"--headless", "--scene", "Sandbox", "--frames", "3", "--seed", "18446744073709551615",
                             "--data-dir", dir.path().string()});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_THAT(result.out, HasSubstr("Ran 3 frames"));
  EXPECT_THAT(result.out, HasSubstr("with seed 18446744073709551615"));
}

}  // namespace
}  // namespace sr::app
