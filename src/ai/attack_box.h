#pragma once
// Melee: trigger volumes on an enemy's hands opened only for the striking frames of an attack.
// The attack clip's events call the enemy's AttackBoxManager, which opens and closes its boxes
// with the strike's damage × attackMult. An open box that touches the player pushes the
// player away from the enemy, shakes the camera and sends the damage (not in cheat mode), then
// closes: one opening hits at most once.
//
//   - type: AttackBox            # on a trigger collider under the enemy; its object goes to layer 24
//   - type: AttackBoxManager     # on the enemy's root
//     attack1: RightHand         # either may be left empty
//     attack2: LeftHand
//     attackMult: 1

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace sr {

class AttackBox final : public Component {
 public:
  float attackAmmount = 0;  ///< Health points of the open strike; 0 while closed.
  float pushValue = 0;      ///< Push strength of the open strike.

  // Opens the box: damage `amount`, push amount × 0.0625 within [0, 0.2].
  void EnableAttack(float amount);
  void DisableAttack();
  bool open() const;

  void Awake() override;
  void Start() override;
  void OnTriggerEnter(Collider& other) override;
};

class AttackBoxManager final : public Component {
 public:
  Ref<AttackBox> attack1;
  Ref<AttackBox> attack2;
  float attackMult = 1;  ///< Multiplies every strike's amount.

  void EnableAttack1Hitbox(float amount);
  void DisableAttack1Hitbox();
  void EnableAttack2Hitbox(float amount);
  void DisableAttack2Hitbox();
  void EnableDoubleAttack(float amount);
  void DisableDoubleAttack();
};

}  // namespace sr
