/*
 * Registers the tally's counters as named fields and defines the pure virtual destructor derived
 * destructors call.
 */
#include "core/level_tally.h"

#include "platform/engine/registry.h"

namespace sr {

LevelTally::~LevelTally() = default;

SR_COMPONENT(LevelTally, Component) {
  type.Field("score", &LevelTally::score);
  type.Field("headshots", &LevelTally::headshots);
  type.Field("enemyKilled", &LevelTally::enemyKilled);
}

}  // namespace sr
