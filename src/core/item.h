#pragma once
// Item: a mission item. Records are shared by reference, so one record can stand in the scene's
// item catalogue and in GameManager::runtimeInv (the items held in the current level) at once;
// removal from the held list is by identity, the "does the player hold it" test by `id`.

#include <cstdint>
#include <string>

namespace sr {

struct Item {
  std::string label;    // the item's name as the designer gives it
  std::int32_t id = 0;  // identity in the test whether the player holds it
  std::string icon;     // texture name of the item's picture; no game logic reads it
};

}  // namespace sr
