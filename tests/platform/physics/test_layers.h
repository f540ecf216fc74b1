#pragma once
// The layers these tests put colliders on. The world gives layers no meaning; these follow the
// game's numbering so the cases read like the game's uses.

namespace sr::physics::layer {
inline constexpr int kDefault = 0;
inline constexpr int kIgnoreRaycast = 2;
inline constexpr int kDeadEnemy = 20;
inline constexpr int kEnemyAttack = 24;
inline constexpr int kEnemy = 25;
inline constexpr int kTriggerVolume = 27;
}  // namespace sr::physics::layer
