/*
 * Holds the steps a runner takes around its frame loop. MakeEngineOptions comes before the engine
 * exists, StartFirstScene once its systems are installed, StartBot before the first frame and
 * EndGame after the last. The engine carries the state between them.
 */
#include "app/game_start.h"

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "player/settings_menu.h"

#include <fmt/format.h>

#include <filesystem>
#include <ostream>

namespace sr::app {

// `headless` is passed separately because a run can be headless without the flag, as with --bot or
// when there is no display.
EngineOptions MakeEngineOptions(const RunOptions& options, bool headless) {
  EngineOptions engineOptions;
  engineOptions.gameDataDir = options.gameDataDir;
  engineOptions.persistentDir = options.persistentDir;
  engineOptions.seed = options.seed;
  engineOptions.headless = headless;
  return engineOptions;
}

bool StartFirstScene(Engine& engine, const RunOptions& options, std::ostream& err) {
  // A folder that cannot be used has been reported by the application once already.
  const std::filesystem::path folder = engine.application().persistentDataPath();
  // The error_code overload keeps an unreadable folder from throwing; the log file is then simply
  // not opened.
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) log::OpenFile(folder / "stormreach.log");

  const auto& buildList = engine.scenes().buildList();
  if (buildList.empty()) {
    err << fmt::format("stormreach: no scenes: the build list {} is empty or missing\n",
                       (options.gameDataDir / "build.yaml").string());
    return false;
  }
  // front() is evaluated even when --scene is given, so the check for an empty build list has to
  // come first.
  const std::string start = options.scene.value_or(buildList.front());
  log::Info("Stormreach {} starts in scene '{}' (designer data {}, data folder {}, seed {})", Application::version(),
            start, options.gameDataDir.string(), folder.string(), options.seed);
  // The player's settings (key bindings, volumes, frame pacing) hold from the first frame.
  player::SettingsMenu::EnsureLoaded(engine);
  if (!engine.scenes().LoadSceneNow(start)) {
    err << fmt::format("stormreach: scene '{}' did not load\n", start);
    return false;
  }
  return true;
}

std::unique_ptr<CampaignBot> StartBot(Engine& engine, input::Input& input, input::ScriptedInputSource& script,
                                      const RunOptions& options) {
  // Without --bot the script is never joined to the input, so it cannot affect a player's game.
  if (!options.bot) return nullptr;
  input.AddSource(script);
  return std::make_unique<CampaignBot>(engine, script, BotOptionsOf(options));
}

void EndGame(Engine& engine) {
  engine.application().NotifyQuitting();
  engine.NotifyQuit();
}

}  // namespace sr::app
