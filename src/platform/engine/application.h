#pragma once
// The application service: what the game asks of the platform it runs on. Where its data lives,
// how fast to run, quality levels, the version, the machine's memory and network, focus and
// quit, and opening a web page.
//
// Game code reads and writes Application::Global(); the front end that owns the frame loop
// (desktop or headless) reads the frame settings and raises the focus and quitting events.
// Tests may build their own Application. Main thread only.
//
// Headless (the default, until the desktop front end calls SetHeadless(false)) the application
// has no effects outside the process: the network is not probed and no program is launched.

#include "platform/engine/event.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sr {

enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,  // mobile data; never reported on desktop
  ReachableViaLocalAreaNetwork,
};

class Application {
 public:
  // Starts `program` with `arguments` (argv[1...]) and answers whether it started.
  using Launcher = std::function<bool(const std::string& program, const std::vector<std::string>& arguments)>;

  Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static Application& Global();

  bool headless() const { return headless_; }
  void SetHeadless(bool headless) { headless_ = headless; }

  // ---- Persistent data folder ----------------------------------------------------------------

  // The folder for saves, logs and analytics: the one set with SetDataFolder (the command line's
  // --data-dir), else DefaultDataFolder(). Created, with its parents, when first asked for;
  // a folder that cannot be created is still returned, with one warning per folder.
  std::filesystem::path persistentDataPath();
  // An empty path goes back to the default.
  void SetDataFolder(std::filesystem::path folder);
  // $XDG_DATA_HOME/Stormreach when XDG_DATA_HOME is an absolute path, else
  // $HOME/.local/share/Stormreach (HOME from the password database when unset).
  static std::filesystem::path DefaultDataFolder();

  // ---- Frame pacing (stored here; the loop reads them) ---------------------------------------

  // Frames a second the loop aims for; -1 (the default) leaves the pace to the loop and display.
  // Values of 0 or below are stored as -1.
  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond > 0 ? framesPerSecond : -1; }

  // Vertical blanks a frame waits for: 0 is vertical sync off, 1 (the default) every blank.
  // Clamped to 0..4. When it is above 0 it decides the pace and targetFrameRate is ignored.
  int vSyncCount() const { return vSyncCount_; }
  void SetVSyncCount(int count) { vSyncCount_ = count < 0 ? 0 : (count > 4 ? 4 : count); }

  // ---- Quality levels ------------------------------------------------------------------------

  // The names behind the options' quality list, lowest first. Defaults to "Very Low", "Low",
  // "Medium", "High", "Very High", "Ultra"; the current level is clamped into a new list.
  const std::vector<std::string>& qualityLevelNames() const { return qualityNames_; }
  void SetQualityLevelNames(std::vector<std::string> names);

  // The current level, an index into qualityLevelNames(); 0 at start. Set clamps into the list.
  int qualityLevel() const { return qualityLevel_; }
  void SetQualityLevel(int index);

  // ---- About the build and the machine -------------------------------------------------------

  // The CMake project version, "major.minor.patch".
  static std::string_view version();

  // Installed memory in megabytes (MiB), measured once; an override (tests, the low-memory path
  // of the ads) replaces the measurement until cleared with std::nullopt.
  int systemMemorySize() const;
  void SetSystemMemorySize(std::optional<int> megabytes) { memoryOverride_ = megabytes; }

  // Whether the internet can be reached. The setting when one is made; else, headless,
  // ReachableViaLocalAreaNetwork; else whether a network interface other than loopback is up
  // and has an address (a connected network, which is all the platform can tell cheaply).
  NetworkReachability internetReachability() const;
  void SetInternetReachability(std::optional<NetworkReachability> reachability) { reachability_ = reachability; }

  // ---- Focus and quit ------------------------------------------------------------------------

  // Whether the game has the input focus; true at start. The loop owner calls NotifyFocus when
  // the window gains or loses it; focusChanged is raised only when the value changes.
  bool focused() const { return focused_; }
  void NotifyFocus(bool focused);
  Event<bool>& focusChanged() { return focusChanged_; }

  // The game asks to end; the loop finishes the current frame first, then ends.
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // Takes a request back before the loop ends (a test that quits and plays on).
  void CancelQuit() { quitRequested_ = false; }
  // The loop owner calls this once it is ending, before the scene is torn down; `quitting` is
  // raised the first time only.
  void NotifyQuitting();
  Event<>& quitting() { return quitting_; }

  // ---- Web pages -----------------------------------------------------------------------------

  // Opens an http or https address in the user's browser: the address is handed, as one argument,
  // to the URL program (xdg-open), started with posix_spawnp and never through a shell. Other
  // addresses (another scheme, control characters) are refused with a warning. Headless, an
  // accepted address is recorded but nothing is launched. Answers whether the address was
  // accepted and, when not headless, the program started.
  bool OpenURL(const std::string& address);

  // http:// or https:// (any case) followed by something, with no control characters.
  static bool IsWebAddress(std::string_view address);

  // Every address OpenURL accepted, oldest first.
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }

  // The program OpenURL starts; "xdg-open" unless set (found on PATH, as posix_spawnp does).
  void SetUrlProgram(std::string program) { urlProgram_ = std::move(program); }
  const std::string& urlProgram() const { return urlProgram_; }

  // Replaces how the program is started (tests); an empty function restores SpawnDetached.
  void SetUrlLauncher(Launcher launcher);

  // The default launcher: posix_spawnp with the environment, standard input from /dev/null and
  // no inherited descriptors beyond the standard three; a detached thread reaps the child.
  // Logs an error and answers false when the program cannot be started.
  static bool SpawnDetached(const std::string& program, const std::vector<std::string>& arguments);

 private:
  bool headless_ = true;

  std::filesystem::path dataFolder_;     // empty: the default
  std::filesystem::path createdFolder_;  // the folder last made sure of
  std::filesystem::path failedFolder_;   // the folder last found unusable (warned about)

  int targetFrameRate_ = -1;
  int vSyncCount_ = 1;

  std::vector<std::string> qualityNames_;
  int qualityLevel_ = 0;

  std::optional<int> memoryOverride_;
  mutable std::optional<int> measuredMemory_;
  std::optional<NetworkReachability> reachability_;

  bool focused_ = true;
  bool quitRequested_ = false;
  bool quitRaised_ = false;
  Event<bool> focusChanged_;
  Event<> quitting_;

  std::string urlProgram_ = "xdg-open";
  Launcher launcher_;
  std::vector<std::string> openedUrls_;
};

}  // namespace sr
