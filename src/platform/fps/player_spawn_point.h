#pragma once
// A marker where a player may be placed: its position, and its rotation as the look the player
// starts with. Level code lists them and picks one.

#include "platform/engine/component.h"

#include <glm/glm.hpp>

#include <vector>

namespace sr {
class Random;
}

namespace sr::fps {

class PlayerSpawnPoint final : public Component {
 public:
  PlayerSpawnPoint() { ticks_ = false; }

  float radius = 0;  ///< World units: placements are spread over a disc this wide around the marker.

  // The markers on active objects of the engine's scenes, in scene order.
  static std::vector<PlayerSpawnPoint*> All(const Engine& engine);
  // A uniformly drawn marker, or none when there is none.
  static PlayerSpawnPoint* Pick(const Engine& engine, Random& random);

  // Where to put a player: the marker's position, spread by `radius` on the ground plane.
  glm::vec3 Placement(Random& random) const;
  // The look to start with, (pitch, yaw) in degrees, each in [0, 360).
  glm::vec2 Look() const;
};

}  // namespace sr::fps
