#pragma once
// Level: one playable level, with its kinds TargetLevel and SurvivalLevel. Levels are shared
// records: the level list, a level-select button and GameManager::currentLevel hold the same
// object, so a status or reward set through one is seen through all.

#include <cstdint>
#include <memory>
#include <string>

#include "core/game_enums.h"
#include "core/level_reward.h"

namespace sr {

struct Level {
  Level() = default;
  Level(std::string name, LevelsType listType, Status levelStatus)
      : levelname(std::move(name)), type(listType), status(levelStatus) {}
  virtual ~Level() = default;

  // The level's name and key: levels are found by exact, case-sensitive equality of it.
  std::string levelname;
  // The list of the LevelDataAsset that holds the level; the next level is found in it.
  LevelsType type = LevelsType::Levels;
  Group group = Group::FirstChapter;  // the chapter; nothing depends on it
  // Locked levels cannot be started from the level selection. Saved per campaign level.
  Status status = Status::Locked;
  // Position, from 0, in the campaign list. Not designer data: the level selection rewrites it.
  // Shown to the player as index + 1.
  std::int32_t index = 0;
  std::int32_t sceneIdx = 0;  // build index of the scene this level plays in
  std::string levelIcon;      // texture name of the level's selection button picture
  // The level's recorded results; replaced by a new record at every clear. Null for a level
  // built without one (designer data gives every level one; loading a save gives every
  // campaign level one).
  std::shared_ptr<LevelReward> levelReward;
};

struct TargetLevel : Level {
  TargetLevel() : Level({}, LevelsType::TargetLevels, Status::Locked) {}
  TargetLevel(std::string name, LevelsType listType, Status levelStatus)
      : Level(std::move(name), listType, levelStatus) {}

  std::int32_t targets = 0;  // the level's target count; nothing reads it
};

struct SurvivalLevel : Level {
  SurvivalLevel() : Level({}, LevelsType::SurvivalLevels, Status::Locked) {}
  SurvivalLevel(std::string name, LevelsType listType, Status levelStatus)
      : Level(std::move(name), listType, levelStatus) {}

  float timeSurvived = 0;  // seconds; nothing reads it
};

}  // namespace sr
