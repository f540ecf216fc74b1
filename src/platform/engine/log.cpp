#include "platform/engine/log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace sr::log {
namespace {

struct State {
  std::mutex mutex;
  std::vector<Capture*> captures;
  std::shared_ptr<spdlog::logger> logger;

  State() {
    logger = std::make_shared<spdlog::logger>("stormreach", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    logger->set_pattern("[%H:%M:%S.%e] [%l] %v");
    logger->set_level(spdlog::level::info);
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
  state.logger->log(ToSpd(level), "{}", text);
  std::lock_guard lock(state.mutex);
  for (Capture* capture : state.captures) capture->Add(level, text);
}

void OpenFile(const std::string& path) {
  State& state = GetState();
  auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, /*truncate=*/true);
  sink->set_level(spdlog::level::info);
  sink->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
  state.logger->sinks().push_back(sink);
  state.logger->flush_on(spdlog::level::warn);
}

void SetConsoleLevel(Level level) {
  State& state = GetState();
  state.logger->sinks().front()->set_level(ToSpd(level));
}

void MuteConsole() { GetState().logger->sinks().front()->set_level(spdlog::level::off); }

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
  std::lock_guard lock(mutex_);
  lines_.push_back({level, std::string(text)});
}

std::vector<Line> Capture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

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
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace sr::log
