/*
 * Turns the command line into a RunOptions and hands it to one of the tools or runners, whose
 * result becomes the exit status. CLI11 fills the options, and ReadValues then converts the ones
 * taken as text. Sub-commands run and return next, before the checks on how game options combine.
 * What is left is a game run, which goes to RunWindowed or RunHeadless depending on the bot, a
 * requested screenshot and whether there is a display.
 */
#include "app/command_line.h"

#include "app/headless_runner.h"
#include "app/windowed_runner.h"
#include "core/save_commands.h"
#include "platform/engine/data_check.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdlib>
#include <iostream>
#include <sstream>

namespace sr::app {
namespace {

// Exit status of a command line that cannot be used (CLI11's own errors keep theirs).
constexpr int kUsageError = 2;

// A whole decimal number of `T` with nothing around it (no sign for unsigned types).
template <class T>
bool ParseWhole(const std::string& text, T& value) {
  // from_chars skips no blanks and stops at the first character that does not fit, so the end
  // pointer shows whether all the text was used. "600x" stops at the x and is refused, as is a
  // number too large for T. The value may have been written even when the answer is false.
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value);
  return !text.empty() && error == std::errc() && end == last;
}

// Checks the values CLI11 took as text; answers an empty string or what is wrong, in words.
std::string ReadValues(RunOptions& options, const std::string& frames, const std::string& seed,
                       const std::optional<std::string>& dataDir, const std::string& windowSize) {
  // Empty text counts as not given and leaves options.frames unset, so each runner can apply its
  // own default. A negative number parses as an int and is refused by the check for 1 or more.
  if (!frames.empty()) {
    int count = 0;
    if (!ParseWhole(frames, count) || count < 1) {
      return "--frames: expected a whole number of frames, 1 or more (e.g. --frames 600), got '" + frames + "'";
    }
    options.frames = count;
  }
  // Parsed straight into the options, so the default seed stays when no text was given. After a
  // failure the field may hold a partial number, but Main then ends without using it.
  if (!seed.empty() && !ParseWhole(seed, options.seed)) {
    return "--seed: expected a whole number from 0 to 18446744073709551615, got '" + seed + "'";
  }
  // An optional rather than plain text, so that an empty folder name can be told from an absent
  // option and refused.
  if (dataDir) {
    if (dataDir->empty()) return "--data-dir: expected a folder for the save file and the log, got an empty name";
    options.persistentDir = *dataDir;
  }
  if (!windowSize.empty()) {
    int width = 0;
    int height = 0;
    char separator = 0;
    std::istringstream parse(windowSize);
    // Reading the height must run into the end of the text, which is what eof() shows: "1280x720"
    // passes, while "1280x720p" stops at the p and is refused. A number too large for an int fails
    // the extraction itself.
    if (!(parse >> width >> separator >> height) || separator != 'x' || !parse.eof() || width < 64 || height < 64 ||
        width > 16384 || height > 16384) {
      return "--window-size: expected WIDTHxHEIGHT between 64 and 16384, e.g. 1280x720, got '" + windowSize + "'";
    }
    options.windowWidth = width;
    options.windowHeight = height;
  }
  return {};
}

}  // namespace

std::filesystem::path DefaultGameData() {
  // A variable that is set but empty counts as unset; otherwise the data folder would be an empty
  // path.
  if (const char* dir = std::getenv("STORMREACH_GAME_DATA"); dir && *dir) return dir;
  return std::filesystem::path(STORMREACH_SOURCE_DIR) / "data";
}

int Main(int argc, char** argv, std::ostream& out, std::ostream& err) {
  // Conflicting registrations are a broken build, whatever the command.
  if (const std::vector<std::string> problems = StartupProblems(); !problems.empty()) {
    err << "stormreach: cannot start:\n";
    for (const std::string& problem : problems) err << "  " << problem << "\n";
    return 70;
  }
  CLI::App cli{"Stormreach: a single-player first-person shooter"};
  cli.set_version_flag("--version", std::string(STORMREACH_VERSION_TEXT));
  // The options below may also follow a sub-command (`check-data --game-data DIR`).
  cli.fallthrough();
  RunOptions options;
  // Set before parsing, so that --game-data replaces it only when given.
  options.gameDataDir = DefaultGameData();
  // Numbers and folders are taken as text and checked here, so that a bad value is explained.
  std::string frames;
  std::string seed;
  std::optional<std::string> dataDir;
  std::string screenshot;
  std::string windowSize;
  cli.add_flag("--headless", options.headless, "Run without window or sound (fixed 1/60 s frames)");
  cli.add_option("--scene", options.scene, "Start in this scene of the build list");
  cli.add_option("--frames", frames, "Stop after this many frames (1 or more)");
  cli.add_option("--seed", seed, "Seed of the game's random source (0 to 2^64 - 1)");
  cli.add_option("--data-dir", dataDir, "Folder for the save file and the log");
  cli.add_option("--screenshot", screenshot, "Write the last frame as a PNG file and exit");
  cli.add_option("--window-size", windowSize, "Window size in pixels, WIDTHxHEIGHT (default 1280x720)");
  cli.add_flag("--fullscreen", options.fullscreen, "Start in full screen (F11 toggles)");
  cli.add_flag("--touch", options.touch, "Touch mode: on-screen controls, the mouse acts as a finger");
  std::string virtualPad;
  cli.add_option("--virtual-pad", virtualPad, "Plug in a game pad played from FILE: timed stick, trigger and button events");
  cli.add_option("--game-data", options.gameDataDir, "Designer data folder (default: the source tree's data/)");
  cli.add_flag("--bot", options.bot, "Let the campaign bot play from the main menu (headless unless --window)");
  // The comma delimiter splits "a,b" into two level names, kept in the order typed.
  cli.add_option("--levels", options.botLevels, "With --bot: the levels to play, in order (default: the campaign)")
      ->delimiter(',');
  cli.add_flag("--window", options.window, "With --bot: play in a window");
  cli.add_flag("--aim-assist", options.botAimAssist,
               "With --bot: aim assist on; the bot aims roughly and lets the assist finish");
  cli.add_option("--touch-levels", options.botTouchLevels,
                 "With --bot: the levels played by touch (default: the campaign's second; --touch: all)")
      ->delimiter(',');
  cli.add_flag("--autofire", options.botAutofire, "With --bot: autofire on; the bot never presses fire itself");

  CLI::App* check = cli.add_subcommand("check-data", "Validate every file of the designer data folder");
  CLI::App* save = cli.add_subcommand("save", "Read or write save files");
  // A bare "save" is a parse error; without this it would fall through to starting the game.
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
  // Comes before the sub-commands, so a bad --frames or --seed is refused even with check-data or
  // save.
  if (const std::string problem = ReadValues(options, frames, seed, dataDir, windowSize); !problem.empty()) {
    err << "stormreach: " << problem << "\n";
    return kUsageError;
  }

  // A CLI::App converts to true when its sub-command was on the command line.
  if (*check) return DataCheck::Run(options.gameDataDir, out) == 0 ? 0 : 1;
  if (*dump) return RunSaveDump(dumpFile, out, err);
  if (*build) return RunSaveBuild(buildFile, std::cin, err);

  // Copied only when there is text, because the tests below and the runners go by whether the
  // optional is set.
  if (!screenshot.empty()) options.screenshot = screenshot;
  if (!virtualPad.empty()) {
    // A screenshot can stand in for the display here, since it is rendered by the windowed runner
    // even without one.
    if (options.headless || (!HasDisplay() && !options.screenshot)) {
      err << "stormreach: --virtual-pad needs a window (a display, or --screenshot)\n";
      return kUsageError;
    }
    options.virtualPad = virtualPad;
  }
  // Refused rather than ignored, so that a forgotten --bot does not quietly start an ordinary
  // game.
  if ((!options.botLevels.empty() || options.window || options.botAimAssist || options.botAutofire ||
       !options.botTouchLevels.empty()) &&
      !options.bot) {
    err << "stormreach: --levels, --window, --aim-assist, --autofire and --touch-levels go with --bot\n";
    return kUsageError;
  }
  // BotOptionsOf would otherwise pick aim assist and drop autofire without a word.
  if (options.botAimAssist && options.botAutofire) {
    err << "stormreach: --aim-assist and --autofire exclude each other (the options lock each other)\n";
    return kUsageError;
  }
  // Has to come before the general choice below, which would open a window whenever there is a
  // display; a bot run opens one only on request.
  if (options.bot) {
    if (options.window && options.headless) {
      err << "stormreach: --window and --headless exclude each other\n";
      return kUsageError;
    }
    if (options.window && !HasDisplay()) {
      err << "stormreach: --window needs a display\n";
      return kUsageError;
    }
    // The bot plays headless unless asked for a window; pictures of level starts need the renderer.
    if (options.window || options.screenshot) return RunWindowed(options, out, err);
    return RunHeadless(options, out, err);
  }
  // A screenshot needs the renderer; without a display it uses SDL's offscreen driver.
  if (options.screenshot || (!options.headless && HasDisplay())) return RunWindowed(options, out, err);
  // A missing display is no error for a plain run: it carries on headless, and the log says why no
  // window came up.
  if (!options.headless) log::Info("No display: running headless");
  return RunHeadless(options, out, err);
}

}  // namespace sr::app
