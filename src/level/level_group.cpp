/*
 * Registers the designer fields of LevelGroup under the names used in scene data; the private list
 * has no entry, so data cannot fill it through this table.
 */
#include "level/level_group.h"

#include "platform/engine/registry.h"

namespace sr {

SR_COMPONENT(LevelGroup, Component) {
  type.Field("levelsType", &LevelGroup::type);  // "type" names the component in data
  type.Field("levelIndex", &LevelGroup::levelIndex);
  type.Field("Level", &LevelGroup::Level);
  type.Field("playerSpawnPoint", &LevelGroup::playerSpawnPoint);
  type.Field("targets", &LevelGroup::targets);
  type.Field("enemyGroup", &LevelGroup::enemyGroup);
  type.Field("levelStart", &LevelGroup::levelStart);
  type.Field("targetCount", &LevelGroup::targetCount);
}

}  // namespace sr
