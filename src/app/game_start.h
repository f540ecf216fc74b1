#pragma once
// What the headless and the windowed runner share from the command line to the first frame and
// from the last frame to the end, so that the two cannot drift apart.

#include "app/campaign_bot.h"
#include "app/command_line.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

#include <iosfwd>
#include <memory>

namespace sr::input {
class Input;
class ScriptedInputSource;
}  // namespace sr::input

namespace sr::app {

// The engine's options for a run: designer data, the data folder, the seed.
EngineOptions MakeEngineOptions(const RunOptions& options, bool headless);

// Opens the log in the data folder and loads the first scene: --scene, else the first of the
// build list. Answers false, with the reason written to `err`, when there is no scene to start.
// An unusable data folder or log file is no reason: the game then logs to standard error only.
bool StartFirstScene(Engine& engine, const RunOptions& options, std::ostream& err);

// The campaign bot of a --bot run, its input `script` joined to the game's (a player at a window
// can still look around); null without --bot.
std::unique_ptr<CampaignBot> StartBot(Engine& engine, input::Input& input, input::ScriptedInputSource& script,
                                      const RunOptions& options);

// The quitting notices, which components answer (the game manager saves).
void EndGame(Engine& engine);

// Stops writing the log file when a run ends, however it ends.
struct LogFileScope {
  LogFileScope() = default;
  LogFileScope(const LogFileScope&) = delete;
  LogFileScope& operator=(const LogFileScope&) = delete;
  ~LogFileScope() { log::CloseFile(); }
};

}  // namespace sr::app
