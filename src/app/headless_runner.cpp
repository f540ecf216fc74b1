#include "app/headless_runner.h"

#include "app/game_start.h"
#include "app/game_systems.h"
#include "app/play_report.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/input/input.h"

#include <fmt/format.h>

#include <ostream>

namespace sr::app {

int RunHeadless(const RunOptions& options, std::ostream& out, std::ostream& err) {
  log::Capture problems;
  Engine engine(MakeEngineOptions(options, /*headless=*/true));
  GameSystems systems = InstallSystems(engine);
  systems.input.SetTouchMode(options.touch);
  auto& report = engine.AddSystem<PlayReport>();
  LogFileScope logFile;
  if (!StartFirstScene(engine, options, err)) return 1;

  const int frames = options.frames.value_or(600);
  int ran = 0;
  for (; ran < frames && !engine.application().quitRequested(); ++ran) engine.Frame(1.0f / 60.0f);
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
  return errors == 0 ? 0 : 1;
}

}  // namespace sr::app
