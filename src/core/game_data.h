#pragma once
// The save records: `GameData`, the root of the save file's object graph, and
// `sLevels`, the saved progress of one level. Member names, order and types are those of the
// file (save_codec.h writes and reads them); GameManager builds a GameData from its fields
// and the level list to save, and applies a loaded one.
//
// Object identity is part of the graph: an `sLevels` or `LevelReward` held by several owners is
// one object of the graph and is written once (later owners refer to it by id), and reading
// such a file gives back shared pointers to one object. GameManager relies on this: a saved
// entry's `reward` is the level's own LevelReward object, not a copy (see GameManager::Save).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/game_enums.h"
#include "core/level_reward.h"

namespace sr {

struct sLevels {
  std::optional<std::string> name;  // null in every file the game writes; never used
  std::int32_t sceneIdx = 0;        // 0 in every file the game writes; never used
  Group group = Group::FirstChapter;  // FirstChapter in every file the game writes; never used
  Status status = Status::Locked;     // the level's status
  std::int32_t id = 0;              // 0 in every file the game writes; never used
  // The level's own reward record, or null when the level has none. A new sLevels holds a new
  // zero reward, as the game's class does.
  std::shared_ptr<LevelReward> reward = std::make_shared<LevelReward>();
};

struct GameData {
  // 1. One entry per level of the main level list, in list order; entries may be null (the
  // game never writes a null entry, another writer may). Null when absent.
  std::optional<std::vector<std::shared_ptr<sLevels>>> slevels;
  // 2. `levels` (class "Level[]") is always written null and never read, so it has no field:
  // Level holds a picture reference that cannot be serialised.
  // 3., 4. Owned weapon ids in order; the game writes an empty array, never null, when there
  // are none. Null when absent.
  std::optional<std::vector<std::int32_t>> mainWeaponIds;
  std::optional<std::vector<std::int32_t>> sideWeaponIds;
  std::int32_t score = 0;           // GameManager.score: money
  std::int32_t headshots = 0;       // GameManager.headshots
  std::int32_t killcount = 0;       // GameManager.killCount: kills of the last level
  bool aimAssist = false;           // gss.aimassist
  bool autoFire = false;            // gss.autofire
  std::int32_t resolutionIdx = 0;   // gss.resolutionSettingIdx
  std::int32_t qualityIdx = 0;      // gss.QualitSettingIdx
  bool dynamicLighting = false;     // gss.dynamicLighting
  float sensitivity = 0;            // gss.sensitivity
  std::int32_t curWeaponId = 0;     // GameManager.curWeaponId
  std::int32_t curSideWeaponId = 0; // GameManager.curSideWeaponId
  bool tutFinished = false;         // GameManager.tutFinished
  bool firstTime = false;           // GameManager.firstTime
};

}  // namespace sr
