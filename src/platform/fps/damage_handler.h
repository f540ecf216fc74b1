#pragma once
// The player's health. Damage arrives as the "Damage" message (a plain amount or a damage
// record) on the player's object, or through the hub's damage messages. Before any damage is
// applied the engine's FrameworkHooks::beforeDamage (the game's cheat mode) and then the
// handler's own `beforeDamage` may refuse it; when health reaches 0 the
// handler runs `beforeDeath` (the game's bookkeeping of where the player died) and then starts
// the hub's "dead" activity, once. Stopping "dead" revives: health comes back to the maximum
// if it was used up.

#include "platform/fps/player_event_hub.h"

#include <functional>
#include <string>

namespace sr::fps {

class DamageHandler : public PlayerComponent {
 public:
  // Designer fields.
  float MaxHealth = 100;     ///< Health points.
  float CurrentHealth = -1;  ///< Health points; below 0 at load means "start at MaxHealth".

  // Answers false to refuse a hit before anything is applied.
  std::function<bool(const DamageInfo&)> beforeDamage;
  // Runs when health runs out, before the "dead" activity starts.
  std::function<void(DamageHandler&)> beforeDeath;

  void Damage(float amount);
  void Damage(const DamageInfo& info);
  // Death without a hit (a kill zone): the same steps as running out of health.
  void Die();
  bool IsDead() const;

  void Awake() override;

 protected:
  void BindToHub(PlayerEventHub& hub) override;
};

}  // namespace sr::fps
