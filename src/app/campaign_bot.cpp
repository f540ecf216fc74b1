/*
 * Plays a list of levels by deciding the scripted input of one frame at a time. The constructor
 * fixes the levels, time limit and aim in run_. BeforeFrame then checks the limit, sets the
 * crosshair options, picks touch or keys, and gives the frame to the first task that applies.
 * Tasks receive eyes_, hands_ and run_ together, and the result methods read what has gathered in
 * run_. BeforeFrame must run once before each engine frame, because the frame number it advances
 * is the clock for the time limit and the start pictures.
 */
#include "app/campaign_bot.h"

#include "app/command_line.h"
#include "core/game_manager.h"
#include "core/level_data_asset.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/input/input_system.h"

#include <fmt/format.h>

#include <algorithm>
#include <ostream>

namespace sr::app {
namespace {

// Frames after a level scene comes up that its start picture shows: the level's fade-in is
// over, and the bot has hardly begun to move or fire.
constexpr int kStartPictureFrame = 24;

std::string Clock(float seconds) {
  const int ms = static_cast<int>(std::lround(seconds * 1000.0f));
  return fmt::format("{:02}:{:02}.{:03}", ms / 60000, ms / 1000 % 60, ms % 1000);
}

}  // namespace

BotOptions BotOptionsOf(const RunOptions& options) {
  BotOptions bot;
  bot.levels = options.botLevels;
  bot.aim = options.botAimAssist ? BotAim::AimAssist : options.botAutofire ? BotAim::Autofire : BotAim::Manual;
  bot.touchLevels = options.botTouchLevels;
  bot.allByTouch = options.touch;
  bot.oneLevelByTouch = !options.touch && options.botTouchLevels.empty();
  return bot;
}

CampaignBot::CampaignBot(Engine& engine, input::ScriptedInputSource& script, BotOptions options)
    : engine_(engine), hands_(script), eyes_(engine), tasks_(StandardTasks()) {
  run_.levels = options.levels.empty() ? CampaignLevels(engine) : std::move(options.levels);
  // The limit is counted in frames, not wall-clock time: 300 seconds become 18000 frames, however
  // fast they run.
  run_.levelFrames = static_cast<int>(options.levelSeconds * 60.0f);
  run_.aim = options.aim;
  touchLevels_ = std::move(options.touchLevels);
  allByTouch_ = options.allByTouch;
  if (options.levels.empty() && touchLevels_.empty() && options.oneLevelByTouch && run_.levels.size() > 1) {
    touchLevels_.push_back(run_.levels[1]);
  }
}

void CampaignBot::ChooseHands() {
  const bool touch =
      allByTouch_ || std::find(touchLevels_.begin(), touchLevels_.end(), run_.wanted()) != touchLevels_.end();
  // hands_ remembers the device in use, so the switch and its log line happen only on a change.
  if (touch != hands_.touch()) {
    // The player picks the device for the level: touch mode shows the on-screen controls.
    if (input::Input* in = input::InputSystem::Of(engine_)) in->SetTouchMode(touch);
    hands_.SetTouch(touch);
    log::Info("Bot: plays {} by {}", run_.wanted(), touch ? "touch" : "keys and mouse");
  }
  if (touch) hands_.SetTouchLayout(eyes_.OnScreenControls());
}

void CampaignBot::SetAimOptions() {
  GameManager* gm = GameManager::Instance();
  if (!gm || !gm->gss || eyes_.Level()) return;
  // Both flags are written, so choosing one aim clears the other and manual aim clears both.
  gm->gss->aimassist = run_.aim == BotAim::AimAssist;
  gm->gss->autofire = run_.aim == BotAim::Autofire;
}

CampaignBot::~CampaignBot() = default;

std::vector<std::string> CampaignBot::CampaignLevels(Engine& engine) {
  std::vector<std::string> names;
  // The asset is loaded only when no game manager holds a list already; if that load fails too,
  // the answer is an empty vector.
  if (const GameManager* gm = GameManager::Instance(); gm && gm->levelDataAsset) {
    for (const auto& level : gm->levelDataAsset->levels) names.push_back(level->levelname);
    return names;
  }
  const auto asset = engine.resources().Load<LevelDataAsset>("LevelData");
  if (asset) {
    for (const auto& level : asset->levels) names.push_back(level->levelname);
  }
  return names;
}

void CampaignBot::BeforeFrame() {
  if (run_.Done()) return;
  // A playingSince of 0 or more means the level itself was reached, hence "timeout"; otherwise the
  // scene name tells where the bot hung. This path runs no task and leaves run_.frame as it is.
  if (run_.frame - run_.levelBegan > run_.levelFrames) {
    run_.Abort(run_.playingSince >= 0 ? "timeout" : fmt::format("stuck in {}", eyes_.scene()));
    hands_.Release();
    return;
  }
  SetAimOptions();
  ChooseHands();
  BotContext context{eyes_, hands_, run_};
  const BotTask* acting = nullptr;
  // One task takes the whole frame, so the order of tasks_ is their priority.
  for (const auto& task : tasks_) {
    if (task->Applies(context)) {
      task->Act(context);
      acting = task.get();
      break;
    }
  }
  if (!acting) hands_.Release();  // loading, fading: wait with hands off
  if (acting != lastTask_) {
    log::Info("Bot: {}", acting ? acting->name() : "waiting");
    lastTask_ = acting;
  }
  ++run_.frame;
}

bool CampaignBot::AllCleared() const {
  if (!run_.Done() || run_.results.size() != run_.levels.size()) return false;
  for (const BotLevelResult& row : run_.results) {
    if (!row.cleared()) return false;
  }
  return true;
}

std::optional<std::string> CampaignBot::LevelStartShown() const {
  // Testing for equality gives one matching frame number per start: with playingSince at 100, it
  // is frame 124.
  if (run_.Done() || run_.playingSince < 0 || run_.frame - run_.playingSince != kStartPictureFrame) return std::nullopt;
  return run_.wanted();
}

void CampaignBot::PrintTable(std::ostream& out) const {
  out << fmt::format("{:<14} {:<12} {:>10} {:>6} {:>10} {:>6} {:>7} {:>11} {:>8}  {}\n", "level", "result", "time",
                     "kills", "headshots", "money", "deaths", "to tension", "to calm", "played by");
  for (const BotLevelResult& row : run_.results) {
    // The same test as in ChooseHands, applied to the row's level; change both together or the
    // last column misreports.
    const bool touch = allByTouch_ || std::find(touchLevels_.begin(), touchLevels_.end(), row.level) != touchLevels_.end();
    out << fmt::format("{:<14} {:<12} {:>10} {:>6} {:>10} {:>6} {:>7} {:>11} {:>8}  {}\n", row.level, row.result,
                       row.cleared() ? Clock(row.time) : "-", row.kills, row.headshots, row.money, row.deaths,
                       row.toTension, row.toCalm, touch ? "touch" : "keys and mouse");
  }
  int cleared = 0;
  for (const BotLevelResult& row : run_.results) cleared += row.cleared();
  // Indexed by the value of run_.aim, so the order must follow the enumerators of BotAim.
  static constexpr const char* kAim[] = {"manual aim", "aim assist", "autofire"};
  out << fmt::format("{} of {} levels cleared ({}; the bot pressed fire {} times)\n", cleared, run_.levels.size(),
                     kAim[static_cast<int>(run_.aim)], run_.firePresses);
}

}  // namespace sr::app
