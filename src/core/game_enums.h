#pragma once
// The game's enumerations. Each is stored as a 32-bit signed integer, in the save file too, so the numeric values are part of the file format.

#include <cstdint>

namespace sr {

// A level's progress.
enum class Status : std::int32_t { Locked = 0, Unlocked = 1, Cleared = 2 };

// A level's chapter; no behaviour depends on it.
enum class Group : std::int32_t { FirstChapter = 0, SecondChapter = 1, ThirdChapter = 2 };

// Which level list of the LevelDataAsset holds a level.
enum class LevelsType : std::int32_t { Levels = 0, TargetLevels = 1, SurvivalLevels = 2 };

// Which weapon catalogue.
enum class WeaponInvType : std::int32_t { Main = 0, Side = 1 };

}  // namespace sr
