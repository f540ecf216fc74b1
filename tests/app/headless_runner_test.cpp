// The headless game run end to end through the command line, where its data folder is unusable.
#include "app/command_line.h"
#include "platform/engine/log.h"
#include "support/test_paths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace sr::app {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

// Puts a fixed five-frame headless run ahead of the caller's options. On return `out` holds the
// output stream followed by the error stream, so one string serves both the checks and the failure
// messages.
int RunGame(std::vector<std::string> arguments, std::string& out) {
  arguments.insert(arguments.begin(), {"stormreach", "--headless", "--scene", "Sandbox", "--frames", "5"});
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  std::ostringstream output;
  std::ostringstream errors;
  const int status = Main(static_cast<int>(argv.size()), argv.data(), output, errors);
  out = output.str() + errors.str();
  return status;
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // The old value is copied before setenv, which may invalidate the pointer getenv returned. An
    // empty optional means the variable was not set, which differs from set but empty.
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; a string literal does.
  const char* name_;
  std::optional<std::string> old_;
};

// The game runs on, logging to standard error with one warning that says why.
TEST(HeadlessRunner, AnUnusableDataFolderLeavesOneWarningAndTheGameRuns) {
  struct Case {
    const char* name;
    // Prepares the obstacle inside the case's fresh temporary folder before the game starts.
    std::function<std::vector<std::string>(const fs::path&)> arrange;  // answers the extra arguments
  };
  const Case cases[] = {
      {"the folder is a regular file",
       [](const fs::path& d) {
         std::ofstream(d / "file") << "x";
         return std::vector<std::string>{"--data-dir", (d / "file").string()};
       }},
      {"the log is a folder",
       [](const fs::path& d) {
         // A folder occupying the log's own path keeps a file of that name from being opened,
         // though the data folder around it is usable.
         fs::create_directories(d / "data" / "stormreach.log");
         return std::vector<std::string>{"--data-dir", (d / "data").string()};
       }},
      {"the folder is read-only",
       [](const fs::path& d) {
         fs::create_directory(d / "data");
         ::chmod((d / "data").c_str(), 0500);
         return std::vector<std::string>{"--data-dir", (d / "data").string()};
       }},
      {"XDG_DATA_HOME cannot hold a folder", [](const fs::path&) { return std::vector<std::string>{}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name) == "the folder is read-only" && ::geteuid() == 0) continue;  // root writes anyway
    sr::testing::TempDir dir;
    // No folder can be created under /proc. The variable is set for each case, but it is the last
    // one that passes no --data-dir and so leaves the choice of folder to the environment.
    ScopedEnv xdg("XDG_DATA_HOME", "/proc/stormreach-nowhere");
    const std::vector<std::string> extra = c.arrange(dir.path());
    // Must exist before the run so that lines logged during start-up are caught too.
    log::Capture capture;
    std::string out;
    EXPECT_EQ(RunGame(extra, out), 0) << out;
    EXPECT_THAT(out, HasSubstr("Ran 5 frames"));
    int warnings = 0;
    // Each line above or below Info adds one, errors included. A total of 1 together with the
    // Contains check below means the expected warning is the sole line that is not Info.
    for (const log::Line& line : capture.Lines()) warnings += line.level != log::Level::Info;
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(capture.Contains(log::Level::Warning, "standard error only"));
    ::chmod((dir / "data").c_str(), 0700);
  }
}

TEST(HeadlessRunner, TheLogOfTheRunIsInTheDataFolderAndTheOneBeforeKept) {
  sr::testing::TempDir dir;
  std::string out;
  ASSERT_EQ(RunGame({"--data-dir", dir.path().string()}, out), 0) << out;
  // The second run into the same folder is what turns the first run's log into stormreach.log.1;
  // asserting on both runs stops the test early if either fails.
  ASSERT_EQ(RunGame({"--data-dir", dir.path().string(), "--seed", "7"}, out), 0) << out;
  std::stringstream log;
  log << std::ifstream(dir / "stormreach.log").rdbuf();
  EXPECT_THAT(log.str(), HasSubstr("[info]"));
  EXPECT_TRUE(fs::is_regular_file(dir / "stormreach.log.1"));
}

// Errors of the input map count like any other: a broken map is a failed run.
TEST(HeadlessRunner, ExitsWithFailureWhenTheInputMapHasErrors) {
  sr::testing::TempDir dir;
  // The shipped data with a broken input map in front of it.
  const fs::path source = sr::testing::SourceDir();
  // A real folder filled with links, rather than one link to the shipped data, lets input.yaml be
  // replaced without writing into the source tree.
  fs::create_directories(dir / "game/data");
  for (const auto& entry : fs::directory_iterator(source / "data")) {
    if (entry.path().filename() != "input.yaml") fs::create_directory_symlink(entry.path(), dir / "game/data" / entry.path().filename());
  }
  // Linked beside data, the same layout as in the source tree.
  fs::create_directory_symlink(source / "assets", dir / "game/assets");
  std::ofstream(dir / "game/data/input.yaml") << "axes:\n  Horizontal:\n    - keys: {positive: [Dee]}\n";
  std::string out;
  // The run gets through the command line, so the status is 1 for logged errors and not 2 for a
  // refusal.
  EXPECT_EQ(RunGame({"--data-dir", (dir / "save").string(), "--game-data", (dir / "game/data").string()}, out), 1)
      << out;
  EXPECT_THAT(out, HasSubstr("1 errors in the log")) << out;
}

}  // namespace
}  // namespace sr::app
