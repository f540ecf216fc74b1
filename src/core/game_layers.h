#pragma once
// The physics layers and tags the game gives a meaning to. Every game folder and the game's
// data use these names; the numbers and texts are written here only. The names are entered in
// the engine's layer table at start-up, so data names them too (`layer: Enemy`,
// `mask: [Enemy, DeadEnemy]`, `tag: MainUI`).

#include "platform/engine/layers.h"

#include <string_view>

namespace sr::game {

namespace layer {
inline constexpr int kIgnoreRaycast = layers::kIgnoreRaycast;  ///< 2: rays pass through it
inline constexpr int kDeadEnemy = 20;                          ///< "DeadEnemy": colliders of dead enemies
inline constexpr int kEnemyAttack = 24;                        ///< "EnemyAttack": enemy attack volumes
inline constexpr int kEnemy = 25;                              ///< "Enemy": live enemy colliders
inline constexpr int kTrigger = 27;                            ///< "Trigger": trigger volumes
inline constexpr int kViewModel = 31;                          ///< "ViewModel": the weapon in hand, drawn on top

inline constexpr std::string_view kDeadEnemyName = "DeadEnemy";
inline constexpr std::string_view kEnemyAttackName = "EnemyAttack";
inline constexpr std::string_view kEnemyName = "Enemy";
inline constexpr std::string_view kTriggerName = "Trigger";
inline constexpr std::string_view kViewModelName = "ViewModel";
}  // namespace layer

namespace tag {
inline constexpr std::string_view kPlayer = tags::kPlayer;  ///< the player's collider
inline constexpr std::string_view kEnemy = "Enemy";         ///< live enemy objects
inline constexpr std::string_view kMainUI = "MainUI";       ///< the HUD root
}  // namespace tag

}  // namespace sr::game
