/*
 * Lists the spawn markers, draws one with the caller's random source, and turns its transform into
 * a start position and look.
 */
#include "platform/fps/player_spawn_point.h"

#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/engine/registry.h"

namespace sr::fps {

std::vector<PlayerSpawnPoint*> PlayerSpawnPoint::All(const Engine& engine) {
  return engine.FindObjectsOfType<PlayerSpawnPoint>();
}

PlayerSpawnPoint* PlayerSpawnPoint::Pick(const Engine& engine, Random& random) {
  const auto all = All(engine);
  // The size is passed as the upper bound, so Range has to leave that bound out: 3 markers need
  // indices 0 to 2.
  return all.empty() ? nullptr : all[random.Range(0, static_cast<int>(all.size()))];
}

glm::vec3 PlayerSpawnPoint::Placement(Random& random) const {
  glm::vec3 position = transform().position();
  if (radius > 0) {
    const glm::vec2 offset = random.InsideUnitCircle() * radius;
    // The disc's second coordinate goes to z, so the marker's height is kept.
    position += glm::vec3(offset.x, 0.0f, offset.y);
  }
  return position;
}

glm::vec2 PlayerSpawnPoint::Look() const {
  const glm::vec3 euler = transform().eulerAngles();
  return {euler.x, euler.y};
}

SR_COMPONENT(PlayerSpawnPoint, Component) { type.Field("radius", &PlayerSpawnPoint::radius); }

}  // namespace sr::fps
