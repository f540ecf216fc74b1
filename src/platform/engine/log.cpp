/*
 * Sends each log line through one spdlog logger to standard error and a file, then to the live
 * Captures. A single State, made on first use, holds them all. The file sink stays attached and
 * drops lines while it has no descriptor, so opening or closing a file only swaps that descriptor.
 * The console functions change just the first sink's level, which leaves the file and captures
 * untouched.
 */
#include "platform/engine/log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace sr::log {
namespace {

// The log file: each line goes straight to the descriptor with write(2).
class FileSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  ~FileSink() override { Reset(-1); }

  // Takes `fd` (-1: none) and closes the one before.
  void Reset(int fd) {
    // base_sink holds this same mutex while it calls sink_it_, so the descriptor cannot be closed
    // in the middle of a line.
    std::lock_guard lock(mutex_);
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& message) override {
    if (fd_ < 0) return;
    spdlog::memory_buf_t text;
    formatter_->format(message, text);
    const char* data = text.data();
    std::size_t left = text.size();
    // write may take only part of the text: if 50 of 80 bytes go out, the next round sends the
    // other 30.
    while (left > 0) {
      const ssize_t wrote = ::write(fd_, data, left);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) return;  // a full disk: the line is lost, the game goes on
      data += wrote;
      left -= static_cast<std::size_t>(wrote);
    }
  }
  void flush_() override {}

 private:
  int fd_ = -1;
};

struct State {
  std::mutex mutex;
  std::vector<Capture*> captures;
  std::shared_ptr<spdlog::logger> logger;
  std::shared_ptr<FileSink> file = std::make_shared<FileSink>();

  State() {
    logger = std::make_shared<spdlog::logger>("stormreach", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    logger->set_pattern("[%H:%M:%S.%e] [%l] %v");
    logger->set_level(spdlog::level::info);
    file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    // Attached after logger->set_pattern, which applies to every sink the logger has, so the file
    // keeps its dated pattern. The console sink must stay at the front, where the level functions
    // look for it.
    logger->sinks().push_back(file);
    logger->flush_on(spdlog::level::warn);
    // The test runner sets this, so that lines tests provoke on purpose stay out of its output.
    if (const char* console = std::getenv("STORMREACH_LOG_CONSOLE"); console && std::string(console) == "off") {
      logger->sinks().front()->set_level(spdlog::level::off);
    }
  }
};

State& GetState() {
  static State state;
  return state;
}

spdlog::level::level_enum ToSpd(Level level) {
  switch (level) {
    case Level::Info: return spdlog::level::info;
    case Level::Warning: return spdlog::level::warn;
    case Level::Error: return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

void Write(Level level, std::string_view text) {
  State& state = GetState();
  // The text goes in as an argument, so braces in it are not read as format fields.
  state.logger->log(ToSpd(level), "{}", text);
  // Held through the loop so that a Capture cannot unregister and die while Add runs on it.
  std::lock_guard lock(state.mutex);
  for (Capture* capture : state.captures) capture->Add(level, text);
}

namespace {

// Creates the log file afresh, keeping the last one as ".1"; answers the descriptor, or -1 with
// `error` set.
int CreateLogFile(const std::filesystem::path& path, std::string& error) {
  struct stat status {};
  // lstat describes a link itself, not its target, so a dangling link is moved aside too. Other
  // kinds, such as a directory, stay where they are.
  if (::lstat(path.c_str(), &status) == 0 && (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode))) {
    const std::filesystem::path previous = path.string() + ".1";
    if (::rename(path.c_str(), previous.c_str()) != 0) {
      // The new log still starts; only the old one is not kept.
      Write(Level::Warning, fmt::format("The last log {} is not kept as {}: {}", path.string(), previous.string(),
                                        std::strerror(errno)));
    }
  }
  // No following a link put there since, and no waiting on a FIFO: only a regular file is kept.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
    return -1;
  }
  // Checks the opened descriptor rather than the path, which may name something else by now.
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    error = "it is not a regular file";
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

bool OpenFile(const std::filesystem::path& path) {
  State& state = GetState();
  // Detached before the rename, so a warning from CreateLogFile cannot land in the old log, and a
  // failed open leaves no file in use.
  state.file->Reset(-1);
  std::string error;
  const int fd = CreateLogFile(path, error);
  if (fd < 0) {
    Write(Level::Warning, fmt::format("The log file {} cannot be written ({}): logging to standard error only",
                                      path.string(), error));
    return false;
  }
  state.file->Reset(fd);
  return true;
}

void CloseFile() { GetState().file->Reset(-1); }

void SetConsoleLevel(Level level) {
  State& state = GetState();
  state.logger->sinks().front()->set_level(ToSpd(level));
}

void MuteConsole() { GetState().logger->sinks().front()->set_level(spdlog::level::off); }

// The level is read in the initializer, before the body mutes the sink. Nested objects must end in
// reverse order to restore the right level.
QuietConsole::QuietConsole() : level_(static_cast<int>(GetState().logger->sinks().front()->level())) { MuteConsole(); }

QuietConsole::~QuietConsole() {
  GetState().logger->sinks().front()->set_level(static_cast<spdlog::level::level_enum>(level_));
}

Capture::Capture() {
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  state.captures.push_back(this);
}

Capture::~Capture() {
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  std::erase(state.captures, this);
}

void Capture::Add(Level level, std::string_view text) {
  // Write already holds the State mutex here; this one keeps out readers on other threads, which
  // take only the capture's own.
  std::lock_guard lock(mutex_);
  lines_.push_back({level, std::string(text)});
}

std::vector<Line> Capture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

// The level must match exactly: counting Warning leaves out Error lines.
int Capture::Count(Level level, std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& line) {
    return line.level == level && line.text.find(fragment) != std::string::npos;
  }));
}

bool Capture::Contains(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const Line& line) { return line.text.find(fragment) != std::string::npos; });
}

void Capture::Clear() {
  // The capture stays registered, so later lines are still recorded.
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace sr::log
