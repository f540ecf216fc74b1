#pragma once
// The campaign bot: plays the game from the main menu as a player would, only through the input
// API: it picks each level in the level-select grid, passes the weapon shop, walks to the level's
// objectives on the navigation mesh and into the goal, and notes what the clear screen reports.
//
//   ScriptedInputSource script;  input.AddSource(script);
//   CampaignBot bot(engine, script, {});          // every campaign level, in order
//   while (!bot.Done()) { bot.BeforeFrame(); engine.Frame(1.0f / 60.0f); }
//   bot.PrintTable(std::cout);
//
// What it can do lives in its tasks (bot_tasks.h), one per screen or mechanic.

#include "app/bot_tasks.h"

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sr {
class Engine;
namespace input {
class ScriptedInputSource;
}
}  // namespace sr

namespace sr::app {

struct BotOptions {
  std::vector<std::string> levels;  ///< Level names to play in order; empty: the campaign list.
  float levelSeconds = 300.0f;      ///< Seconds (at 60 frames a second) allowed per level, menus included.
  // The crosshair options it plays with (set in the menus, before each level) and how it aims.
  BotAim aim = BotAim::Manual;
  // Levels played by touch (their menus too): fingers on the on-screen controls instead of
  // keys and mouse. `allByTouch` plays every level so (the player chose touch mode).
  std::vector<std::string> touchLevels;
  bool allByTouch = false;
  // With the whole campaign and no touch levels named: its second level is played by touch.
  bool oneLevelByTouch = false;
};

struct RunOptions;
// The bot's options from the command line's.
BotOptions BotOptionsOf(const RunOptions& options);

class CampaignBot {
 public:
  CampaignBot(Engine& engine, input::ScriptedInputSource& script, BotOptions options);
  ~CampaignBot();

  // Decides the input of the frame about to run; call it before each engine frame.
  void BeforeFrame();
  bool Done() const { return run_.Done(); }

  const std::vector<BotLevelResult>& results() const { return run_.results; }
  // True when every level given ended cleared.
  bool AllCleared() const;
  // The report: a header and one row per level.
  void PrintTable(std::ostream& out) const;
  // The level whose start the frame about to run shows (a moment after the level scene came up),
  // once per start; for pictures of level starts.
  std::optional<std::string> LevelStartShown() const;

  // What the bot's hands did by touch and by keys and mouse, over the run.
  const BotHands::Counts& handCounts() const { return hands_.counts(); }

  // Times the bot pressed fire itself, over the run.
  int firePresses() const { return run_.firePresses; }

  // Names of the levels the bot plays when none are given: the campaign list of the game data.
  static std::vector<std::string> CampaignLevels(Engine& engine);

 private:
  Engine& engine_;
  BotHands hands_;
  BotEyes eyes_;
  BotRun run_;
  std::vector<std::unique_ptr<BotTask>> tasks_;
  const BotTask* lastTask_ = nullptr;
  std::vector<std::string> touchLevels_;
  bool allByTouch_ = false;

  // Outside a level: the crosshair options of the bot's aim, as a player sets them in the menus.
  void SetAimOptions();
  // Fingers or keys and mouse for the level being played, and where the fingers go.
  void ChooseHands();
};

}  // namespace sr::app
