#pragma once
// The campaign bot's skills, one per screen or mechanic. Every frame the bot offers the frame to
// its tasks in order; the first whose screen is up acts (through the hands only). A new
// mechanic (fighting, objectives to use, touch controls) is a new task in the list.

#include "app/bot_eyes.h"
#include "app/bot_hands.h"
#include "app/bot_pilot.h"

#include <memory>
#include <string>
#include <vector>

namespace sr {
class LevelManager;
}

namespace sr::app {

// One row of the bot's report.
struct BotLevelResult {
  std::string level;
  // "cleared", "locked", "unknown" (no such level), "timeout", "no path", "stuck in SCENE",
  // "not recorded" (cleared, but the game kept no record), "not played" (after a level that
  // stopped the run).
  std::string result;
  float time = 0.0f;   ///< The level's own clock at the clear, seconds.
  int kills = 0;
  int headshots = 0;
  int money = 0;
  int deaths = 0;
  // Times the music went over to the tension track and back to the calm one during the level's
  // attempt (menus around it included).
  int toTension = 0;
  int toCalm = 0;

  bool cleared() const { return result == "cleared"; }
};

// How the bot aims and fires, and the crosshair options it plays with.
enum class BotAim {
  Manual,     ///< Both options off: it aims and fires itself.
  AimAssist,  ///< Aim assist on: it aims roughly, lets the assist finish and fires on the enemy.
  Autofire,   ///< Autofire on: it aims and never fires itself; the crosshair fires.
};

// The bot's progress through its list of levels, shared by the tasks.
struct BotRun {
  BotAim aim = BotAim::Manual;
  std::vector<std::string> levels;  ///< To play, in order.
  std::size_t index = 0;            ///< The one being played.
  std::vector<BotLevelResult> results;
  int frame = 0;                     ///< Frames the bot has run.
  int levelFrames = 0;               ///< Frames allowed per level, menus included.
  int levelBegan = 0;                ///< Frame the current level's attempt began (menus included).
  int deaths = 0;                    ///< In the current level.
  const LevelManager* level = nullptr;  ///< The manager of the level scene being played.
  int playingSince = -1;             ///< Frame the level scene came up; -1 outside it.
  int lastTap = -1000;
  bool aborted = false;
  int toTensionBefore = 0;  ///< The sound manager's switch counts when the attempt began.
  int toCalmBefore = 0;
  int firePresses = 0;  ///< Times the bot pressed fire itself, over the whole run.

  bool Done() const { return aborted || index >= levels.size(); }
  const std::string& wanted() const { return levels[index]; }
  // Ends the current level with `result` and moves on to the next.
  void Finish(BotLevelResult row);
  // Ends the run: the current level gets `result`, the rest are not played.
  void Abort(const std::string& result);
};

struct BotContext {
  BotEyes& eyes;
  BotHands& hands;
  BotRun& run;

  // Taps a control at most once in a while: screens take a few frames to change.
  bool TapOnce(glm::vec2 screen);
};

class BotTask {
 public:
  virtual ~BotTask() = default;
  virtual const char* name() const = 0;
  // True when this task's screen or mechanic is up this frame.
  virtual bool Applies(BotContext& context) = 0;
  virtual void Act(BotContext& context) = 0;
};

// The tasks of this version, in the order they are offered the frame.
std::vector<std::unique_ptr<BotTask>> StandardTasks();

}  // namespace sr::app
