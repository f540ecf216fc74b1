/*
 * Holds the program's application-wide state and its dealings with the host system. Questions
 * about the machine are answered from an override when one is set, and otherwise from the system;
 * the memory size is kept after the first measurement, while the network is probed anew. Focus and
 * quit notices reach their listeners only on a real change. OpenURL checks and records an address,
 * then hands it to the installed launcher or to SpawnDetached, which starts the program without
 * waiting for it. The members are not guarded by a lock.
 */
#include "platform/engine/application.h"

#include "platform/engine/log.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>
#include <thread>

#ifndef STORMREACH_VERSION
#define STORMREACH_VERSION "0.0.0-unknown"  // src/platform/engine/CMakeLists.txt passes the real one
#endif

extern char** environ;

namespace sr {
namespace {

// Takes HOME when it is set and not empty, then the user's password entry, then the current
// folder.
std::filesystem::path HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return std::filesystem::current_path();
}

std::optional<int> MeasureMemoryMegabytes() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0) {
    // Widened before multiplying, so the byte count fits even where long has 32 bits: 4194304
    // pages of 4096 bytes make 16384 megabytes.
    return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
  }
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  long long kilobytes = 0;
  while (meminfo >> key >> kilobytes) {
    if (key == "MemTotal:") return static_cast<int>(kilobytes / 1024);
    // Drops the rest of the line, such as the "kB" unit, so the next read starts at a key.
    meminfo.ignore(256, '\n');
  }
  return std::nullopt;
}

// Looks for an interface that is up, running, not loopback and has an IP address. This shows a
// local link only, not that any host answers, and the kind of link is not told apart.
NetworkReachability ProbeNetwork() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  NetworkReachability result = NetworkReachability::NotReachable;
  for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    // getifaddrs lists interfaces without an address too, with a null pointer here.
    if (!entry->ifa_addr) continue;
    const int family = entry->ifa_addr->sa_family;
    const unsigned flags = entry->ifa_flags;
    if ((family == AF_INET || family == AF_INET6) && (flags & IFF_UP) && (flags & IFF_RUNNING) &&
        !(flags & IFF_LOOPBACK)) {
      result = NetworkReachability::ReachableViaLocalAreaNetwork;
      // Leaves the loop and not the function, so the list is still freed.
      break;
    }
  }
  ::freeifaddrs(list);
  return result;
}

// Owns what posix_spawn needs and releases it on every path.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
  // A copy would destroy the same spawn objects a second time.
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

Application::Application() : qualityNames_{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"} {}

Application& Application::Global() {
  // Built on the first call; C++ makes that safe even when several threads arrive at once.
  static Application global;
  return global;
}

// ---- Persistent data folder ----------------------------------------------------------------------

std::filesystem::path Application::DefaultDataFolder() {
  // The XDG base directory specification: a relative XDG_DATA_HOME is invalid and ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    std::filesystem::path base(xdg);
    if (base.is_absolute()) return base / "Stormreach";
  }
  return HomeFolder() / ".local" / "share" / "Stormreach";
}

void Application::SetDataFolder(std::filesystem::path folder) { dataFolder_ = std::move(folder); }

std::filesystem::path Application::persistentDataPath() {
  std::filesystem::path folder = dataFolder_.empty() ? DefaultDataFolder() : dataFolder_;
  // The disk is touched only until the folder is known to exist. A folder that failed is tried
  // again on the next call, and the path is returned either way.
  if (folder != createdFolder_) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error && !std::filesystem::is_directory(folder, error)) error = std::make_error_code(std::errc::not_a_directory);
    if (!error) {
      createdFolder_ = folder;
    } else if (folder != failedFolder_) {
      // Said once: the game runs on without its files, and each save reports its own failure.
      failedFolder_ = folder;
      log::Warning("The data folder {} cannot be used ({}): the log goes to standard error only and saves fail",
                   folder.string(), error.message());
    }
  }
  return folder;
}

// ---- Quality levels --------------------------------------------------------------------------------

void Application::SetQualityLevelNames(std::vector<std::string> names) {
  qualityNames_ = std::move(names);
  // Clamps the current level to the new list: level 5 becomes 2 when only three names are left.
  SetQualityLevel(qualityLevel_);
}

void Application::SetQualityLevel(int index) {
  // An empty list makes last -1, and the level then falls to 0.
  const int last = static_cast<int>(qualityNames_.size()) - 1;
  qualityLevel_ = index < 0 || last < 0 ? 0 : (index > last ? last : index);
}

// ---- About the build and the machine ---------------------------------------------------------------

std::string_view Application::version() { return STORMREACH_VERSION; }

int Application::systemMemorySize() const {
  if (memoryOverride_) return *memoryOverride_;
  // A failed measurement is stored as 0, so it is not repeated on later calls.
  if (!measuredMemory_) measuredMemory_ = MeasureMemoryMegabytes().value_or(0);
  return *measuredMemory_;
}

NetworkReachability Application::internetReachability() const {
  if (reachability_) return *reachability_;
  // A fixed answer, so headless runs do not depend on the machine's network.
  if (headless_) return NetworkReachability::ReachableViaLocalAreaNetwork;
  return ProbeNetwork();
}

// ---- Focus and quit --------------------------------------------------------------------------------

void Application::NotifyFocus(bool focused) {
  if (focused == focused_) return;
  // Stored before the event is raised, so a listener that reads the state finds the new value.
  focused_ = focused;
  focusChanged_.Raise(focused);
}

void Application::NotifyQuitting() {
  if (quitRaised_) return;
  // Set first, so a listener that calls this again during the event does not raise it twice.
  quitRaised_ = true;
  quitting_.Raise();
}

// ---- Web pages -------------------------------------------------------------------------------------

bool Application::IsWebAddress(std::string_view address) {
  auto startsWith = [&](std::string_view prefix) {
    if (address.size() <= prefix.size()) return false;  // something must follow the scheme
    for (size_t i = 0; i < prefix.size(); ++i) {
      char c = address[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != prefix[i]) return false;
    }
    return true;
  };
  if (!startsWith("http://") && !startsWith("https://")) return false;
  for (const char c : address) {
    // As a signed char, a UTF-8 byte of 0x80 or more would be negative and count as a control
    // character.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return false;
  }
  return true;
}

void Application::SetUrlLauncher(Launcher launcher) { launcher_ = std::move(launcher); }

bool Application::OpenURL(const std::string& address) {
  if (!IsWebAddress(address)) {
    log::Warning("Not opening \"{}\": only http and https addresses are opened", address);
    return false;
  }
  // Recorded before anything is started, so the list also holds addresses from headless runs and
  // failed launches.
  openedUrls_.push_back(address);
  if (headless_) {
    log::Info("Headless: not opening {}", address);
    return true;
  }
  // The address is argv[1] of the program and nothing else: no shell ever sees it, so quotes,
  // semicolons and spaces in it are only characters of an address.
  const std::vector<std::string> arguments{address};
  return launcher_ ? launcher_(urlProgram_, arguments) : SpawnDetached(urlProgram_, arguments);
}

bool Application::SpawnDetached(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> strings;
  strings.reserve(arguments.size() + 1);
  strings.push_back(program);
  strings.insert(strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // Pointers are taken only once the vector is complete, since growing it could move the strings.
  // They must outlive the spawn call, which wants writable char pointers ending in a null.
  for (std::string& text : strings) argv.push_back(text.data());
  argv.push_back(nullptr);

  SpawnSetup setup;
  // The child gets an empty standard input, so it cannot take the terminal's; output and errors
  // still go where the game's go.
  posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // The game's own files and sockets stay with the game.
  posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);
#endif
  // The child starts with no signals blocked and SIGPIPE at its default, whatever the game set.
  sigset_t none, pipe;
  sigemptyset(&none);
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  posix_spawnattr_setsigmask(&setup.attributes, &none);
  posix_spawnattr_setsigdefault(&setup.attributes, &pipe);
  // Without these flags the mask and the default set above would be ignored.
  posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  // Searches PATH for the program and returns the error number itself, so the message uses result
  // and not errno.
  const int result = ::posix_spawnp(&pid, program.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
  if (result != 0) {
    log::Error("Could not start {}: {}", program, std::strerror(result));
    return false;
  }
  // xdg-open may wait for the browser; the game does not, and no zombie is left behind.
  try {
    // pid is captured by value because the thread outlives this call. A wait broken off by a
    // signal is tried again.
    std::thread([pid] {
      int status = 0;
      while (::waitpid(pid, &status, 0) == -1 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error& error) {
    // The program is already running at this point, so the result is still true.
    log::Warning("Started {} but cannot wait for it: {}", program, error.what());
  }
  return true;
}

}  // namespace sr
