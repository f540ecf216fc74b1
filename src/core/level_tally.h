#pragma once
// LevelTally: the running level's own counts, kept by its level manager, which derives from it
// (SR_COMPONENT(LevelManager, LevelTally)) and makes itself the instance when it is created.
// GameManager adds headshots to it and computes Accuracy from it. The instance is a handle: once
// the level scene is unloaded it reads as none until the next level's manager takes over.

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace sr {

class LevelTally : public Component {
 public:
  ~LevelTally() override = 0;

  // The running level's tally, or null outside a level.
  static LevelTally* Instance() { return instance_.get(); }
  static void SetInstance(LevelTally* tally) { instance_ = Ref<LevelTally>(tally); }

  std::int32_t score = 0;        // money earned in this level (each amount is also added to GameManager::score)
  std::int32_t headshots = 0;    // headshots in this level
  std::int32_t enemyKilled = 0;  // enemies killed in this level

 private:
  static inline Ref<LevelTally> instance_;
};

}  // namespace sr
