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

// The base of pick-ups that give something to a player who touches them: contact by a
// recipient tag, a pick-up sound, and a respawn after a time. While taken, the object's
// children (its model) are switched off and contacts are ignored.
class PowerupBase : public Component {
 public:
  std::vector<std::string> RecipientTags;  ///< "Player" when left empty.
  float RespawnDuration = 10;  ///< Seconds of game time before it is offered again; 0 or less: never.
  std::string PickupSound;     ///< Clip name.
  std::string RespawnSound;    ///< Clip name.

  // What a recipient gets: true when something was given (the power-up is then taken).
  virtual bool TryGive(PlayerEventHub& player) = 0;

  // The trigger contact: `other` is the object of the collider that entered.
  void Contact(GameObject& other);
  bool Available() const { return available_; }
  void Respawn();

  void Start() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  bool available_ = true;
};

class HealthPowerup : public PowerupBase {
 public:
  float Health = 1;  ///< Health points given, up to the maximum.

  bool TryGive(PlayerEventHub& player) override;
};

}  // namespace sr::fps
