#pragma once
// The stormreach command line: the game (windowed or headless) and its tools.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

namespace sr::app {

struct RunOptions {
  bool headless = false;
  std::optional<std::string> scene;        ///< Start here instead of the first scene of the build list.
  std::optional<int> frames;               ///< Stop after this many frames.
  std::uint64_t seed = 1;
  std::optional<std::filesystem::path> dataDir;  ///< Persistent data folder (saves, log).
  std::optional<std::filesystem::path> screenshot;
  std::filesystem::path gameData;          ///< Designer data (data/).
  int windowWidth = 1280;                  ///< Pixels of the window's client area.
  int windowHeight = 720;
  bool fullscreen = false;
};

// The designer data folder: $STORMREACH_GAME_DATA, else the data/ of the source tree.
std::filesystem::path DefaultGameData();

// Parses and runs; returns the process exit status.
int Main(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace sr::app
