#pragma once
// The level the physics benchmarks run in: a 150 × 150 m floor, then 1,999 boxes (walls,
// crates), capsules (enemies, hurt boxes) and spheres on the layers the game uses, scattered
// and turned at random, a few of them triggers; and 4,096 eye positions with view directions
// to cast from. The same seed gives the same level to every benchmark, ours or Bullet's.

#include "platform/physics/physics_types.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <random>
#include <vector>

// The layers the benchmark levels use. The world gives layers no meaning; these follow the
// game's numbering.
namespace sr::physics::layer {
inline constexpr int kDefault = 0;
inline constexpr int kIgnoreRaycast = 2;
inline constexpr int kDeadEnemy = 20;
inline constexpr int kEnemy = 25;
inline constexpr int kTriggerVolume = 27;
}  // namespace sr::physics::layer

namespace sr::physics::bench {

inline constexpr int kColliders = 2000;
inline constexpr float kLevelHalfSize = 75.0f;

struct LevelData {
  std::vector<ColliderDesc> colliders;  ///< the floor first
  std::vector<glm::vec3> eyes;
  std::vector<glm::vec3> directions;  ///< unit
};

inline LevelData MakeLevel() {
  LevelData level;
  std::mt19937 random(1234);
  std::uniform_real_distribution<float> across(-kLevelHalfSize, kLevelHalfSize);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  ColliderDesc floor;
  floor.shape = Shape::Box({2 * kLevelHalfSize, 1, 2 * kLevelHalfSize});
  floor.pose.position = {0, -0.5f, 0};
  level.colliders.push_back(floor);
  const int layers[] = {layer::kDefault, layer::kDefault, layer::kDefault, layer::kEnemy,
                        layer::kDeadEnemy, layer::kIgnoreRaycast};
  for (int i = 1; i < kColliders; ++i) {
    ColliderDesc desc;
    const float kind = unit(random);
    if (kind < 0.6f) {
      desc.shape = Shape::Box({0.5f + 3.5f * unit(random), 0.5f + 4.5f * unit(random),
                               0.5f + 3.5f * unit(random)});
    } else if (kind < 0.85f) {
      desc.shape = Shape::Capsule(0.2f + 0.3f * unit(random), 1.0f + 1.0f * unit(random));
    } else {
      desc.shape = Shape::Sphere(0.2f + 0.8f * unit(random));
    }
    desc.pose.position = {across(random), 3.0f * unit(random), across(random)};
    desc.pose.rotation = glm::angleAxis(glm::two_pi<float>() * unit(random), glm::vec3(0, 1, 0));
    desc.layer = layers[i % 6];
    desc.isTrigger = i % 25 == 0;
    if (desc.isTrigger) desc.layer = layer::kTriggerVolume;
    level.colliders.push_back(desc);
  }
  for (int i = 0; i < 4096; ++i) {
    level.eyes.push_back({across(random), 1.6f, across(random)});
    const float yaw = glm::two_pi<float>() * unit(random);
    const float pitch = glm::radians(-20.0f + 30.0f * unit(random));
    level.directions.push_back(
        {std::cos(pitch) * std::cos(yaw), std::sin(pitch), std::cos(pitch) * std::sin(yaw)});
  }
  return level;
}

}  // namespace sr::physics::bench
