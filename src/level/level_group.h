#pragma once
// LevelGroup: one level's content inside a level scene. A scene can host several levels; at
// the start the level manager switches on the group that serves the game manager's current
// level (matched by level name) and switches every other group off.
//
//   - name: Harbor
//     components:
//       - type: LevelGroup
//         levelsType: Levels             # placed at playerSpawnPoint ("type" names the component)
//         Level: {levelname: Harbor}     # matched by name against the current level
//         playerSpawnPoint: Harbor/Spawn
//         targets: [Harbor/Goal]
//         enemyGroup: Harbor/Enemies
//         levelStart: [{object: Harbor/Gate, call: SetActive, arg: false}]

#include <cstdint>
#include <memory>
#include <vector>

#include "core/game_enums.h"
#include "core/level.h"
#include "platform/engine/component.h"
#include "platform/engine/designer_event.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"

namespace sr {

class LevelGroup final : public Component {
 public:
  LevelGroup() { ticks_ = false; }

  // ---- Designer fields, in declared order ----
  // How the player is placed: Levels at playerSpawnPoint, any other kind at a random player
  // spawn point of the scene (never the last one listed, unless it is the only one).
  LevelsType type = LevelsType::Levels;
  std::int32_t levelIndex = 0;   ///< Designer information; not read by the game.
  std::shared_ptr<sr::Level> Level;  ///< The level this group serves, matched by levelname.
  Ref<Transform> playerSpawnPoint;       ///< Where the player starts when type is Levels.
  std::vector<Ref<Transform>> targets;   ///< Objective targets, handed to the arrow at start.
  Ref<GameObject> enemyGroup;            ///< Optional; on only for the chosen group.
  DesignerEvent levelStart;              ///< Raised once when the level starts.
  std::int32_t targetCount = 0;  ///< Designer information; not read by the game.

 private:
  std::vector<std::shared_ptr<sr::Level>> lvls;  // created empty; not used
};

}  // namespace sr
