/*
 * Builds an engine without window or sound, steps it in a plain loop and prints a summary of the
 * run. The loop ends at the frame limit, on a quit request or when the bot is done. The exit
 * status comes from the bot's results if there is a bot, and otherwise from the errors logged.
 */
#include "app/headless_runner.h"

#include "app/campaign_bot.h"
#include "app/game_start.h"
#include "app/game_systems.h"
#include "app/play_report.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"

#include <fmt/format.h>

#include <limits>
#include <memory>
#include <ostream>

namespace sr::app {

int RunHeadless(const RunOptions& options, std::ostream& out, std::ostream& err) {
  // Declared before the engine so that lines logged while it is being built are counted too.
  log::Capture problems;
  Engine engine(MakeEngineOptions(options, /*headless=*/true));
  GameSystems systems = InstallSystems(engine);
  systems.input.SetTouchMode(options.touch);
  auto& report = engine.AddSystem<PlayReport>();
  // In place before StartFirstScene opens the log file, so that the early return closes it as
  // well.
  LogFileScope logFile;
  if (!StartFirstScene(engine, options, err)) return 1;

  input::ScriptedInputSource botInput;
  const std::unique_ptr<CampaignBot> bot = StartBot(engine, systems.input, botInput, options);
  // The bot ends its run itself (each level has a time limit); otherwise 600 frames.
  const int frames = options.frames.value_or(bot ? std::numeric_limits<int>::max() : 600);
  int ran = 0;
  for (; ran < frames && !engine.application().quitRequested() && !(bot && bot->Done()); ++ran) {
    if (bot) bot->BeforeFrame();
    engine.Frame(1.0f / 60.0f);
  }
  // Comes before the counting below, so that problems logged while quitting are included.
  EndGame(engine);

  int objects = 0;
  engine.ForEachObject([&](GameObject&) { ++objects; });
  int warnings = 0;
  int errors = 0;
  for (const log::Line& line : problems.Lines()) {
    warnings += line.level == log::Level::Warning;
    errors += line.level == log::Level::Error;
  }
  out << fmt::format("Ran {} frames ({:.2f} s of game time) in scene '{}' with seed {}\n", ran,
                     engine.time().time, engine.scenes().activeSceneName(), options.seed);
  out << report.Line() << "\n";
  out << fmt::format("{} objects at the end; {} warnings, {} errors in the log\n", objects, warnings, errors);
  if (bot) {
    bot->PrintTable(out);
    // With a bot, logged errors appear in the report but do not change the status.
    return bot->AllCleared() ? 0 : 1;
  }
  return errors == 0 ? 0 : 1;
}

}  // namespace sr::app
