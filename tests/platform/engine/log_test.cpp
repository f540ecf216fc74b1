/*
 * Checks the two ways log lines can be observed: Capture objects in memory and the log file on
 * disk. The file tests write through the log functions and read the result back with Slurp while
 * the log is still open, which shows that lines are not held in a buffer. Opening a log moves
 * whatever stood at its path to a name ending in ".1". The open file is global state, so each file
 * test holds a LogFileGuard.
 */
#include "platform/engine/log.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace sr {
namespace {

using sr::testing::TempDir;
namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so a check that text is absent also passes
// when the file is missing.
std::string Slurp(const fs::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Replaces any earlier content. The temporary stream closes at the end of the statement, so the
// text can be read back at once.
void Put(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

// Closes the log file however the test ends, so no other test writes into its folder.
struct LogFileGuard {
  ~LogFileGuard() { log::CloseFile(); }
};

TEST(Log, CaptureSeesLinesByLevelWhileItLives) {
  log::Capture outer;
  log::Info("Game Saved");
  {
    log::Capture inner;
    log::Warning("slot {} clamped", 3);
    EXPECT_TRUE(inner.Contains(log::Level::Warning, "slot 3 clamped"));
    EXPECT_FALSE(inner.Contains("Game Saved"));
  }
  log::Error("File not exist");
  // Captures nest: the outer one also receives the line logged while the inner one was alive,
  // while the inner one saw nothing from before it was made.
  EXPECT_EQ(outer.Lines().size(), 3u);
  EXPECT_EQ(outer.Count(log::Level::Info, "Game Saved"), 1);
  EXPECT_FALSE(outer.Contains(log::Level::Info, "File not exist"));
  EXPECT_TRUE(outer.Contains(log::Level::Error, "File not exist"));
}

TEST(LogFile, EveryLineIsInTheFileAtOnceAndTheLastSessionIsKept) {
  TempDir dir;
  // Declared after dir and so destroyed first: the log is closed before the temporary folder goes
  // away.
  LogFileGuard guard;
  const fs::path path = dir / "stormreach.log";
  Put(path, "last session\n");
  ASSERT_TRUE(log::OpenFile(path));
  log::Info("Game Loaded");
  // Read while the game still runs: a killed or hung game leaves this much behind.
  EXPECT_NE(Slurp(path).find("[info] Game Loaded"), std::string::npos);
  EXPECT_EQ(Slurp(dir / "stormreach.log.1"), "last session\n");

  // The next start keeps this session and drops the one before.
  ASSERT_TRUE(log::OpenFile(path));
  log::Info("second start");
  EXPECT_NE(Slurp(dir / "stormreach.log.1").find("Game Loaded"), std::string::npos);
  EXPECT_EQ(Slurp(path).find("Game Loaded"), std::string::npos);
  EXPECT_NE(Slurp(path).find("second start"), std::string::npos);
  log::CloseFile();
  log::Info("after the close");
  // Logging after CloseFile is allowed, but the line no longer reaches the file.
  EXPECT_EQ(Slurp(path).find("after the close"), std::string::npos);
}

TEST(LogFile, ALinkInPlaceOfTheLogIsMovedAsideNeverFollowed) {
  TempDir dir;
  LogFileGuard guard;
  const fs::path precious = dir / "precious.txt";
  Put(precious, "keep me\n");
  // Opening this path for writing in the usual way would follow the link and change precious.txt.
  // The link itself must be renamed and a new file made in its place.
  fs::create_symlink(precious, dir / "stormreach.log");
  ASSERT_TRUE(log::OpenFile(dir / "stormreach.log"));
  log::Info("a line");
  EXPECT_EQ(Slurp(precious), "keep me\n");
  EXPECT_TRUE(fs::is_symlink(dir / "stormreach.log.1"));
  // symlink_status looks at the entry itself. A plain status call would follow a link and report
  // its target as a regular file.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "stormreach.log")));
  EXPECT_NE(Slurp(dir / "stormreach.log").find("a line"), std::string::npos);
}

// Where the log cannot be written the game logs on to standard error: one warning, no throw.
TEST(LogFile, AnUnwritablePlaceGivesOneWarningAndLoggingGoesOn) {
  struct Case {
    const char* name;
    std::function<fs::path(const fs::path&)> make;  // answers the log path inside a fresh folder
  };
  const Case cases[] = {
      {"the log is a folder", [](const fs::path& d) { fs::create_directory(d / "stormreach.log"); return d / "stormreach.log"; }},
      {"the folder is a regular file", [](const fs::path& d) { Put(d / "data", "x"); return d / "data" / "stormreach.log"; }},
      {"the folder does not exist", [](const fs::path& d) { return d / "missing" / "stormreach.log"; }},
      {"the log is a FIFO", [](const fs::path& d) {
         // Opening a FIFO for writing normally blocks until a reader appears, so a mistake here
         // could hang the test instead of failing it.
         const fs::path fifo = d / "stormreach.log";
         ::mkfifo(fifo.c_str(), 0600);
         return fifo;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    LogFileGuard guard;
    const fs::path path = c.make(dir.path());
    // Started just before OpenFile, so the single line expected below is the warning from that
    // call.
    log::Capture capture;
    EXPECT_FALSE(log::OpenFile(path));
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].level, log::Level::Warning);
    EXPECT_TRUE(capture.Contains("logging to standard error only"));
    // A failed open must not silence the log: later lines still reach captures.
    log::Info("still logging");
    EXPECT_TRUE(capture.Contains(log::Level::Info, "still logging"));
  }
}

}  // namespace
}  // namespace sr
