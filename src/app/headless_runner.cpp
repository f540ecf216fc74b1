#include "app/headless_runner.h"

#include "app/game_systems.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"

#include <fmt/format.h>

#include <ostream>

namespace sr::app {

int RunHeadless(const RunOptions& options, std::ostream& out) {
  EngineOptions engineOptions;
  engineOptions.dataDir = options.gameData;
  engineOptions.persistentDir = options.dataDir;
  engineOptions.seed = options.seed;
  engineOptions.headless = true;
  Engine engine(engineOptions);
  InstallSystems(engine);
  log::OpenFile((engine.application().persistentDataPath() / "stormreach.log").string());

  log::Capture problems;
  const auto& buildList = engine.scenes().buildList();
  if (buildList.empty()) {
    out << "No scenes: the build list " << (options.gameData / "build.yaml").string() << " is empty or missing\n";
    return 1;
  }
  const std::string start = options.scene.value_or(buildList.front());
  if (!engine.scenes().LoadSceneNow(start)) {
    out << fmt::format("Scene '{}' did not load\n", start);
    return 1;
  }
  const int frames = options.frames.value_or(600);
  int ran = 0;
  for (; ran < frames && !engine.application().quitRequested(); ++ran) engine.Frame(1.0f / 60.0f);
  engine.application().NotifyQuitting();
  engine.NotifyQuit();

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
  out << fmt::format("{} objects at the end; {} warnings, {} errors in the log\n", objects, warnings, errors);
  return errors == 0 ? 0 : 1;
}

}  // namespace sr::app
