#pragma once
// LevelReward: the recorded results of one level. Shared by reference: a level, the
// save record that refers to it and anything else holding the level's reward see the same
// object, so the rest of the game holds `std::shared_ptr<LevelReward>`. A clear replaces the
// level's reward with a new record (the level-clear screen does) rather than changing the old one.

#include <cstdint>

namespace sr {

struct LevelReward {
  float time = 0;               // seconds of real (unscaled) time the last clear took
  std::int32_t killCount = 0;   // enemies killed in the last clear
  std::int32_t headshots = 0;   // headshots: the best of all clears
  std::int32_t score = 0;       // money earned in the last clear

  bool operator==(const LevelReward&) const = default;
};

}  // namespace sr
