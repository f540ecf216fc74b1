/*
 * Checks the application's settings, folders, focus and quit signals, and how it opens web
 * addresses. Nearly every test that needs an application builds its own, so that no setting
 * carries over, and changes to the environment go through a guard that puts the old value back.
 * Tests of opened addresses either replace the launcher with a recorder or name a program that is
 * really started. Both need headless mode switched off first, because a headless application only
 * notes the address.
 */
#include "platform/engine/application.h"

#include "platform/engine/log.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace sr {
namespace {

namespace fs = std::filesystem;

// Sets (or, with nullopt, unsets) an environment variable for one test.
class ScopedEnv {
 public:
  // The old value is copied before the variable changes, since the pointer from getenv may not
  // survive setenv. nullopt and "" differ: the first removes the variable, the second leaves it
  // set but empty.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  // An empty old_ means that the variable did not exist, so it is removed again and not set to "".
  // Guards for the same name must end in reverse order, which block scope ensures.
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // A copy would restore the variable a second time, perhaps after a later guard had changed it.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the guard; the callers pass string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

// Returns the whole file with its line ends. A file that cannot be opened gives an empty string,
// not an error.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// ---- Data folder ---------------------------------------------------------------------------------

TEST(Application, DataFolderFollowsXdgThenHome) {
  testing::TempDir temp;
  // HOME is set for the whole test, while each block below changes only XDG_DATA_HOME and undoes
  // it at its end.
  ScopedEnv home("HOME", (temp / "home").string());
  {
    ScopedEnv xdg("XDG_DATA_HOME", (temp / "xdg").string());
    EXPECT_EQ(Application::DefaultDataFolder(), temp / "xdg" / "Stormreach");
  }
  {
    ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(Application::DefaultDataFolder(), temp / "home" / ".local" / "share" / "Stormreach");
  }
  {
    // Set but empty counts the same as not set.
    ScopedEnv xdg("XDG_DATA_HOME", "");
    EXPECT_EQ(Application::DefaultDataFolder(), temp / "home" / ".local" / "share" / "Stormreach");
  }
  {
    ScopedEnv xdg("XDG_DATA_HOME", "relative/data");  // invalid by the XDG rules: ignored
    EXPECT_EQ(Application::DefaultDataFolder(), temp / "home" / ".local" / "share" / "Stormreach");
  }
}

TEST(Application, DataFolderIsCreatedOnFirstUse) {
  testing::TempDir temp;
  ScopedEnv xdg("XDG_DATA_HOME", (temp / "xdg").string());
  Application app;
  // Building the application touches no disk; the folder appears when its path is first asked for.
  EXPECT_FALSE(fs::exists(temp / "xdg"));
  EXPECT_EQ(app.persistentDataPath(), temp / "xdg" / "Stormreach");
  EXPECT_TRUE(fs::is_directory(temp / "xdg" / "Stormreach"));

  app.SetDataFolder(temp / "given" / "deep");  // --data-dir
  EXPECT_EQ(app.persistentDataPath(), temp / "given" / "deep");
  EXPECT_TRUE(fs::is_directory(temp / "given" / "deep"));

  // An empty path takes the given folder away again, and the default applies once more.
  app.SetDataFolder({});
  EXPECT_EQ(app.persistentDataPath(), temp / "xdg" / "Stormreach");
}

// The game runs on without its folder: one warning, however often the folder is asked for.
TEST(Application, AnUnusableFolderIsWarnedAboutOnce) {
  testing::TempDir temp;
  std::ofstream(temp / "file") << "not a folder";
  Application app;
  log::Capture capture;
  // Two ways to fail: the parent is a file, so no folder can be made in it, or the path itself is
  // a file.
  for (const fs::path& folder : {temp / "file" / "data", temp / "file"}) {
    SCOPED_TRACE(folder.string());
    // The same application serves both folders. The new folder in the next call may warn again, so
    // the count has to start from zero.
    capture.Clear();
    app.SetDataFolder(folder);
    // The path is returned even though it cannot be used; the caller is not told by the return
    // value.
    EXPECT_EQ(app.persistentDataPath(), folder);
    EXPECT_EQ(app.persistentDataPath(), folder);
    EXPECT_EQ(capture.Count(log::Level::Warning, "cannot be used"), 1);
    // The total is checked as well, so a second message under other words would be noticed.
    EXPECT_EQ(capture.Lines().size(), 1u);
  }
}

// ---- Settings ---------------------------------------------------------------------------------------

TEST(Application, FrameRateAndVerticalSyncAreStored) {
  Application app;
  // A new application has no target rate, shown as -1, and waits for one vertical sync.
  EXPECT_EQ(app.targetFrameRate(), -1);
  EXPECT_EQ(app.vSyncCount(), 1);
  app.SetTargetFrameRate(60);
  app.SetVSyncCount(0);  // what the game manager does at start-up
  EXPECT_EQ(app.targetFrameRate(), 60);
  EXPECT_EQ(app.vSyncCount(), 0);
  // 0 is not kept as a rate: it becomes -1, the same as no target.
  app.SetTargetFrameRate(0);
  EXPECT_EQ(app.targetFrameRate(), -1);
  // The count is held between 0 and 4: 9 becomes 4, and -3 becomes 0.
  app.SetVSyncCount(9);
  EXPECT_EQ(app.vSyncCount(), 4);
  app.SetVSyncCount(-3);
  EXPECT_EQ(app.vSyncCount(), 0);
}

TEST(Application, QualityLevelsClampToTheList) {
  Application app;
  ASSERT_EQ(app.qualityLevelNames().size(), 6u);
  EXPECT_EQ(app.qualityLevelNames().front(), "Very Low");
  EXPECT_EQ(app.qualityLevel(), 0);
  app.SetQualityLevel(3);
  EXPECT_EQ(app.qualityLevel(), 3);
  // Six names give the levels 0 to 5, so 99 ends at 5 and -2 at 0.
  app.SetQualityLevel(99);
  EXPECT_EQ(app.qualityLevel(), 5);
  app.SetQualityLevel(-2);
  EXPECT_EQ(app.qualityLevel(), 0);

  app.SetQualityLevel(5);
  // Replacing the names clamps the current level again: 5 is outside a list of two and becomes 1.
  app.SetQualityLevelNames({"Low", "High"});
  EXPECT_EQ(app.qualityLevel(), 1);
  // An empty list has no last index. The level is 0 in that case, not -1, and setting 2 afterwards
  // leaves it there.
  app.SetQualityLevelNames({});
  EXPECT_EQ(app.qualityLevel(), 0);
  app.SetQualityLevel(2);
  EXPECT_EQ(app.qualityLevel(), 0);
}

TEST(Application, VersionIsTheCMakeProjectVersion) {
  const std::string cmake = ReadFile(testing::SourceDir() / "CMakeLists.txt");
  const std::string marker = "project(Stormreach VERSION ";
  const size_t start = cmake.find(marker);
  // The search must succeed before the marker's length is added, or the sum would wrap round to a
  // meaningless position.
  ASSERT_NE(start, std::string::npos);
  const size_t from = start + marker.size();
  // Takes digits and dots up to the first other character, so a text such as 1.2.3) would give
  // 1.2.3.
  const std::string expected = cmake.substr(from, cmake.find_first_not_of("0123456789.", from) - from);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Application::version(), expected);
}

TEST(Application, SystemMemoryIsMeasuredInMegabytes) {
  Application app;
  const int measured = app.systemMemorySize();
  EXPECT_GT(measured, 0);
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  long long kilobytes = 0;
  // The first line has the form "MemTotal: number kB". Reading by words leaves the colon on the
  // key.
  ASSERT_TRUE(meminfo >> key >> kilobytes);
  ASSERT_EQ(key, "MemTotal:");
  // The division drops the remainder, so a result rounded in another way may differ by one.
  EXPECT_NEAR(measured, kilobytes / 1024, 1);

  app.SetSystemMemorySize(1024);  // the ads' low-memory path
  EXPECT_EQ(app.systemMemorySize(), 1024);
  // nullopt removes the override, and the measured size shows again.
  app.SetSystemMemorySize(std::nullopt);
  EXPECT_EQ(app.systemMemorySize(), measured);
}

TEST(Application, InternetReachabilityIsASettingWhenHeadless) {
  Application app;
  ASSERT_TRUE(app.headless());
  // Without a setting, a headless application reports a local network, so its answer does not
  // depend on the machine.
  EXPECT_EQ(app.internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  app.SetInternetReachability(NetworkReachability::NotReachable);
  EXPECT_EQ(app.internetReachability(), NetworkReachability::NotReachable);

  app.SetHeadless(false);  // the setting still wins over the probe
  EXPECT_EQ(app.internetReachability(), NetworkReachability::NotReachable);
  // With the setting removed and headless mode off, the real probe runs. Its result varies by
  // machine, so the test rules out only the carrier network.
  app.SetInternetReachability(std::nullopt);
  const NetworkReachability probed = app.internetReachability();  // this machine: either answer
  EXPECT_NE(probed, NetworkReachability::ReachableViaCarrierDataNetwork);
}

// ---- Focus and quit ---------------------------------------------------------------------------------

TEST(Application, FocusIsRaisedWhenItChanges) {
  Application app;
  std::vector<bool> seen;
  Subscription subscription = app.focusChanged().Subscribe([&](bool focused) { seen.push_back(focused); });
  EXPECT_TRUE(app.focused());
  // The application starts focused, so this first call reports nothing new.
  app.NotifyFocus(true);  // no change
  app.NotifyFocus(false);
  app.NotifyFocus(false);
  EXPECT_FALSE(app.focused());
  app.NotifyFocus(true);
  // Four calls hold two real changes, and each is raised once with the new state.
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST(Application, QuitIsRequestedByTheGameAndAnnouncedOnceByTheLoop) {
  Application app;
  int quitting = 0;
  Subscription subscription = app.quitting().Subscribe([&] { ++quitting; });
  EXPECT_FALSE(app.quitRequested());
  // The request only sets a flag. The signal is raised by NotifyQuitting, and calling that again
  // does nothing.
  app.RequestQuit();
  EXPECT_TRUE(app.quitRequested());
  EXPECT_EQ(quitting, 0);  // the loop ends the frame first
  app.NotifyQuitting();
  app.NotifyQuitting();
  EXPECT_EQ(quitting, 1);
}

// ---- Web addresses ------------------------------------------------------------------------------------

struct AddressCase {
  const char* address;
  bool accepted;
};

// GoogleTest finds this by argument type and uses it to print the parameter; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const AddressCase& c, std::ostream* os) { *os << '"' << c.address << '"'; }

class WebAddresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(WebAddresses, OnlyHttpAndHttpsAreOpened) {
  EXPECT_EQ(Application::IsWebAddress(GetParam().address), GetParam().accepted) << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(Application, WebAddresses,
                         ::testing::Values(AddressCase{"https://example.com/privacy", true},
                                           AddressCase{"http://a", true},
                                           AddressCase{"HTTPS://EXAMPLE.COM", true},
                                           AddressCase{"https://x/; rm -rf ~", true},  // one argument: harmless
                                           AddressCase{"https://", false},
                                           AddressCase{"http:/x", false},
                                           AddressCase{"httpsx://x", false},
                                           AddressCase{"ftp://example.com", false},
                                           AddressCase{"file:///etc/passwd", false},
                                           AddressCase{"javascript:alert(1)", false},
                                           AddressCase{"--help", false},
                                           AddressCase{" https://x", false},
                                           AddressCase{"https://x/\nrm -rf ~", false},
                                           AddressCase{"https://x/\x7f", false},
                                           AddressCase{"", false}));

struct LaunchRecord {
  int calls = 0;
  std::string program;
  std::vector<std::string> arguments;
};

// The returned function holds a reference, so the record must be alive whenever the launcher is
// called. It reports success without starting anything.
Application::Launcher Recorder(LaunchRecord& record) {
  return [&record](const std::string& program, const std::vector<std::string>& arguments) {
    ++record.calls;
    record.program = program;
    record.arguments = arguments;
    return true;
  };
}

TEST(Application, AHostileAddressReachesTheLauncherAsOneArgument) {
  Application app;
  // Headless is the default and would keep the launcher from being called at all.
  app.SetHeadless(false);
  LaunchRecord record;
  app.SetUrlLauncher(Recorder(record));
  // The second address holds command substitution, both kinds of quotes, a pipe, a redirection and
  // an ampersand. It must arrive unchanged as a single list element; any splitting or escaping
  // would break the comparison.
  for (const std::string hostile : {"https://x/; rm -rf ~", "https://x/$(touch pwned)`id` 'a' \"b\" | cat > f &"}) {
    ASSERT_TRUE(app.OpenURL(hostile));
    EXPECT_EQ(record.program, "xdg-open");
    EXPECT_EQ(record.arguments, std::vector<std::string>{hostile});
  }
  EXPECT_EQ(record.calls, 2);
}

TEST(Application, RefusedAddressesNeverReachTheLauncher) {
  Application app;
  // With headless mode off, the missing launch can only come from the check of the address.
  app.SetHeadless(false);
  LaunchRecord record;
  app.SetUrlLauncher(Recorder(record));
  log::Capture capture;
  EXPECT_FALSE(app.OpenURL("file:///etc/passwd"));
  // A web address later in the text does not help: the string has to begin with the scheme.
  EXPECT_FALSE(app.OpenURL("-x https://example.com"));
  EXPECT_EQ(record.calls, 0);
  EXPECT_TRUE(app.openedUrls().empty());
  EXPECT_EQ(capture.Count(log::Level::Warning, "only http and https addresses are opened"), 2);
}

TEST(Application, HeadlessRecordsTheAddressAndLaunchesNothing) {
  Application app;
  LaunchRecord record;
  // The recorder is installed to prove that it stays unused. OpenURL still returns true, and the
  // address can be read back from openedUrls.
  app.SetUrlLauncher(Recorder(record));
  EXPECT_TRUE(app.OpenURL("https://example.com/store"));
  EXPECT_EQ(record.calls, 0);
  EXPECT_EQ(app.openedUrls(), std::vector<std::string>{"https://example.com/store"});
}

TEST(Application, SpawnsTheUrlProgramWithTheAddressAsItsOnlyArgument) {
  testing::TempDir temp;
  const fs::path script = temp / "opener";
  // Streaming a path puts it in double quotes, so the script below receives this one as a single
  // shell word.
  const fs::path out = temp / "out";
  // Writes its argument count and first argument, then renames, so that a complete file appears.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$0.tmp\" && mv \"$0.tmp\" " << out << "\n";
  ::chmod(script.c_str(), 0755);

  // No launcher is replaced in this test, so OpenURL starts a real process.
  Application app;
  app.SetHeadless(false);
  app.SetUrlProgram(script.string());
  // If a shell ever read this text, it would run touch and create the file; the # would hide
  // whatever followed.
  const std::string hostile = "https://x/; touch " + (temp / "pwned").string() + " #";
  ASSERT_TRUE(app.OpenURL(hostile));

  // The program runs detached and cannot be waited for, so the test polls for its output for up to
  // ten seconds. A steady clock keeps that span even when the system time is changed.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!fs::exists(out) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(fs::exists(out));
  // The first line is the argument count, 1, and the second is the address exactly as it was
  // given.
  EXPECT_EQ(ReadFile(out), "1\n" + hostile + "\n");
  EXPECT_FALSE(fs::exists(temp / "pwned"));
}

TEST(Application, SpawnsAHarmlessProgramFoundOnThePath) {
  Application app;
  app.SetHeadless(false);
  // A bare name is searched for on the PATH; the call below gives a full path instead. The program
  // ignores its arguments and exits at once.
  app.SetUrlProgram("true");
  EXPECT_TRUE(app.OpenURL("https://example.com"));
  EXPECT_TRUE(Application::SpawnDetached("/bin/true", {"https://example.com"}));
}

TEST(Application, AProgramThatCannotStartIsAnError) {
  Application app;
  app.SetHeadless(false);
  app.SetUrlProgram("stormreach-no-such-program");
  log::Capture capture;
  // A program that cannot be started must be reported back to the caller, so false here means more
  // than a refused address.
  EXPECT_FALSE(app.OpenURL("https://example.com"));
  EXPECT_TRUE(capture.Contains(log::Level::Error, "Could not start stormreach-no-such-program"));
}

// Comparing addresses shows that both calls return the same object, not equal copies.
TEST(Application, TheGlobalApplicationIsOneInstance) { EXPECT_EQ(&Application::Global(), &Application::Global()); }

}  // namespace
}  // namespace sr
