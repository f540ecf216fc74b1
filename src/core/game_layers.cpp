/*
 * Constructing these objects at start-up is what enters the names in the engine's table. No code
 * refers to them afterwards, yet removing one would leave its name unknown to data.
 */
#include "core/game_layers.h"

namespace sr::game {
namespace {

const LayerName kDeadEnemyLayer{layer::kDeadEnemy, layer::kDeadEnemyName};
const LayerName kEnemyAttackLayer{layer::kEnemyAttack, layer::kEnemyAttackName};
const LayerName kEnemyLayer{layer::kEnemy, layer::kEnemyName};
const LayerName kTriggerLayer{layer::kTrigger, layer::kTriggerName};
const LayerName kViewModelLayer{layer::kViewModel, layer::kViewModelName};

const TagName kEnemyTag{tag::kEnemy};
const TagName kMainUITag{tag::kMainUI};

}  // namespace
}  // namespace sr::game
