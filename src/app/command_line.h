#pragma once
// The stormreach command line: the game (windowed or headless) and its tools.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace sr::app {

struct RunOptions {
  bool headless = false;
  std::optional<std::string> scene;        ///< Start here instead of the first scene of the build list.
  std::optional<int> frames;               ///< Stop after this many frames. [Limit: >= 1]
  std::uint64_t seed = 1;
  std::optional<std::filesystem::path> persistentDir;  ///< Saves and the log (--data-dir); default per user.
  std::optional<std::filesystem::path> screenshot;
  std::filesystem::path gameDataDir;       ///< Designer data, data/ (--game-data).
  int windowWidth = 1280;                  ///< Pixels of the window's client area.
  int windowHeight = 720;
  bool fullscreen = false;
  bool touch = false;                      ///< Touch mode: the mouse stands in for a finger.
  std::optional<std::filesystem::path> virtualPad;  ///< A scripted game pad (platform/desktop/virtual_pad.h).
  bool bot = false;                        ///< The campaign bot plays (headless unless `window`).
  std::vector<std::string> botLevels;      ///< Levels the bot plays, in order; empty: the campaign.
  bool window = false;                     ///< With `bot`: play in a window, visibly.
  bool botAimAssist = false;               ///< With `bot`: play with aim assist on.
  std::vector<std::string> botTouchLevels; ///< With `bot`: levels played by touch (default: the campaign's second).
  bool botAutofire = false;                ///< With `bot`: play with autofire on (never pressing fire).
};

// The designer data folder: $STORMREACH_GAME_DATA, else the data/ of the source tree.
std::filesystem::path DefaultGameData();

// Parses and runs; returns the process exit status.
int Main(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace sr::app
