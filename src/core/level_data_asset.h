#pragma once
// LevelDataAsset: the three level lists. Level names are unique across the lists; a lookup by
// name takes the first match in `levels`, then `tLevels`, then `sLevels`. The next level of a
// level is the following entry of its own list. The save file keeps progress by position in
// `levels` only, so reordering that list moves saved progress to other levels.

#include <memory>
#include <vector>

#include "core/level.h"

namespace sr {

struct LevelDataAsset {
  std::vector<std::shared_ptr<Level>> levels;           // the campaign, in play order
  std::vector<std::shared_ptr<TargetLevel>> tLevels;    // the target levels, in play order
  std::vector<std::shared_ptr<SurvivalLevel>> sLevels;  // the survival levels, in play order
};

}  // namespace sr
