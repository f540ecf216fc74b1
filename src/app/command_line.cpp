#include "app/command_line.h"

#include "app/headless_runner.h"
#include "app/windowed_runner.h"
#include "core/save_commands.h"
#include "platform/engine/data_check.h"
#include "platform/engine/log.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <iostream>
#include <sstream>

namespace sr::app {

std::filesystem::path DefaultGameData() {
  if (const char* dir = std::getenv("STORMREACH_GAME_DATA"); dir && *dir) return dir;
  return std::filesystem::path(STORMREACH_SOURCE_DIR) / "data";
}

int Main(int argc, char** argv, std::ostream& out, std::ostream& err) {
  CLI::App cli{"Stormreach: a single-player first-person shooter"};
  cli.set_version_flag("--version", std::string(STORMREACH_VERSION_TEXT));
  RunOptions options;
  options.gameData = DefaultGameData();
  std::string dataDir;
  std::string screenshot;
  cli.add_flag("--headless", options.headless, "Run without window or sound (fixed 1/60 s frames)");
  cli.add_option("--scene", options.scene, "Start in this scene of the build list");
  cli.add_option("--frames", options.frames, "Stop after this many frames")->check(CLI::PositiveNumber);
  cli.add_option("--seed", options.seed, "Seed of the game's random source");
  cli.add_option("--data-dir", dataDir, "Folder for the save file and the log");
  cli.add_option("--screenshot", screenshot, "Write the last frame as a PNG file and exit");
  std::string windowSize;
  cli.add_option("--window-size", windowSize, "Window size in pixels, WIDTHxHEIGHT (default 1280x720)");
  cli.add_flag("--fullscreen", options.fullscreen, "Start in full screen (F11 toggles)");
  cli.add_option("--game-data", options.gameData, "Designer data folder (default: the source tree's data/)");

  CLI::App* check = cli.add_subcommand("check-data", "Validate every file of the designer data folder");
  CLI::App* save = cli.add_subcommand("save", "Read or write save files");
  save->require_subcommand(1);
  std::string dumpFile;
  std::string buildFile;
  CLI::App* dump = save->add_subcommand("dump", "Print a save file as JSON");
  dump->add_option("FILE", dumpFile)->required();
  CLI::App* build = save->add_subcommand("build", "Write the save file described by JSON on standard input");
  build->add_option("FILE", buildFile)->required();

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return cli.exit(error, out, err);
  }

  if (*check) return DataCheck::Run(options.gameData, out) == 0 ? 0 : 1;
  if (*dump) return RunSaveDump(dumpFile, out, err);
  if (*build) return RunSaveBuild(buildFile, std::cin, err);

  if (!dataDir.empty()) options.dataDir = dataDir;
  if (!screenshot.empty()) options.screenshot = screenshot;
  if (!windowSize.empty()) {
    int width = 0;
    int height = 0;
    char separator = 0;
    std::istringstream parse(windowSize);
    if (!(parse >> width >> separator >> height) || separator != 'x' || !parse.eof() || width < 64 || height < 64 ||
        width > 16384 || height > 16384) {
      err << "stormreach: --window-size: expected WIDTHxHEIGHT between 64 and 16384, e.g. 1280x720\n";
      return 2;
    }
    options.windowWidth = width;
    options.windowHeight = height;
  }
  // A screenshot needs the renderer; without a display it uses SDL's offscreen driver.
  if (options.screenshot || (!options.headless && HasDisplay())) return RunWindowed(options, out, err);
  if (!options.headless) log::Info("No display: running headless");
  return RunHeadless(options, out);
}

}  // namespace sr::app
