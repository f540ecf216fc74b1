#pragma once
// The platform log: info, warning and error lines with fixed texts. spdlog writes them to
// standard error (and to a file once the application opens one); tests read them back through
// a Capture.
//
// The file gets every line the moment it is written (no buffer in the process), so a game that
// is killed or hangs leaves its log complete up to its last line.

#include <fmt/format.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace sr::log {

enum class Level { Info, Warning, Error };

struct Line {
  Level level;
  std::string text;
};

void Write(Level level, std::string_view text);

inline void Info(std::string_view text) { Write(Level::Info, text); }
inline void Warning(std::string_view text) { Write(Level::Warning, text); }
inline void Error(std::string_view text) { Write(Level::Error, text); }

template <class... Args>
void Info(fmt::format_string<Args...> format, Args&&... args) {
  Write(Level::Info, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void Warning(fmt::format_string<Args...> format, Args&&... args) {
  Write(Level::Warning, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
  Write(Level::Error, fmt::format(format, std::forward<Args>(args)...));
}

// Writes every later line to `path` too (lines already written are not repeated there),
// replacing the file opened before. The last session's log, a regular file or a symbolic link
// at `path`, is first renamed to `path` + ".1" (a link is moved, never followed); then a new
// regular file is created without following links. When that fails the game goes on logging to
// standard error only: one warning says why, and the answer is false.
bool OpenFile(const std::filesystem::path& path);
// Stops writing to the file OpenFile opened, if any.
void CloseFile();

// Lowest level printed to standard error (captures see every line regardless).
void SetConsoleLevel(Level level);
// Nothing goes to standard error (fuzzers, benchmarks); files and captures still get every line.
void MuteConsole();
// Nothing goes to standard error while it lives (a report that prints its own lines).
class QuietConsole {
 public:
  QuietConsole();
  ~QuietConsole();
  QuietConsole(const QuietConsole&) = delete;
  QuietConsole& operator=(const QuietConsole&) = delete;

 private:
  int level_;
};

// Records every line written while it lives. Captures nest; each sees all lines. Thread-safe,
// since the ads and analytics workers may log.
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  std::vector<Line> Lines() const;
  // Lines of that level whose text contains `fragment`.
  int Count(Level level, std::string_view fragment) const;
  bool Contains(Level level, std::string_view fragment) const { return Count(level, fragment) > 0; }
  bool Contains(std::string_view fragment) const;
  void Clear();

 private:
  friend void Write(Level, std::string_view);
  void Add(Level level, std::string_view text);

  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};

}  // namespace sr::log
