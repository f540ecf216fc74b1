#pragma once
// Physics layers 0–31 and the masks that select them, and the tags the game compares.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace sr {

namespace layers {
inline constexpr int kDefault = 0;
inline constexpr int kIgnoreRaycast = 2;  ///< Never hit by rays with the default mask.
inline constexpr int kDeadEnemy = 20;     ///< Colliders of dead enemies.
inline constexpr int kEnemyAttack = 24;   ///< Enemy attack volumes.
inline constexpr int kEnemy = 25;         ///< Live enemy colliders.
inline constexpr int kTrigger = 27;       ///< Trigger volumes.
}  // namespace layers

// A set of layers as 32 bits, bit n for layer n.
struct LayerMask {
  std::uint32_t value = 0;

  static constexpr LayerMask All() { return {0xFFFFFFFFu}; }
  static constexpr LayerMask Of(std::initializer_list<int> layers) {
    LayerMask mask;
    for (int layer : layers) mask.value |= 1u << layer;
    return mask;
  }
  constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
  constexpr LayerMask operator~() const { return {~value}; }
  friend constexpr bool operator==(LayerMask a, LayerMask b) { return a.value == b.value; }

  // The layer of a name ("Enemy", "Ignore Raycast", or a number), or -1.
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
};

// Everything but "Ignore Raycast": what a ray hits when no mask is given.
inline constexpr LayerMask kDefaultRaycastLayers{~(1u << layers::kIgnoreRaycast)};

}  // namespace sr
