#pragma once
// HealthScript: an enemy's health, on its root beside the NPCController. Hits arrive through
// the HurtBoxes on its body parts. A hit wakes a dormant enemy, costs health by body part
// (a head hit ×100, and a headshot booked with the game manager), pushes the enemy back and
// plays a hurt reaction on animator layer 1; the killing hit pays the kill, may drop a pickup
// and starts the death timeline, all in game time:
//   +0     dead: hits ignored, death cry, out of the enemies in play, "Death" animation
//   +1.5 s ragdoll: the bodies fall; AI, animator and agent off; the kill is counted
//   +5.5 s the ragdoll freezes where it lies
//   +10.5 s the object is destroyed
//
//   - type: HealthScript
//     health: 10
//     cols: [Body/Chest, Body/Head]   # colliders moved to the dead-body layer at the kill;
//     bodies: [Body/Chest, Body/Head] # rigid bodies released at +1.5 s. Both lists, when left
//                                     # empty, are every HurtBox collider / rigid body below.
//
// HurtBox: a body part's collider. "Damage" (a float, or a damage record) reaches Hurt.
// Deadbody: a corpse placed in a scene; its rigid bodies freeze 2 s after it starts.

#include "core/enemy_health.h"
#include "platform/engine/object.h"

#include <glm/glm.hpp>

#include <vector>

namespace sr {

class Animator;
class AttackBoxManager;
class Collider;
class NPCController;
class NavAgent;
class ParticleSystem;
class Rigidbody;
namespace fps {
struct DamageInfo;
}

enum class BodyPart { Chest = 0, Head = 1, LeftArm = 2, RightArm = 3, Legs = 4 };

class HealthScript final : public EnemyHealth {
 public:
  // ---- Fields, in declared order (dead comes from EnemyHealth) ----
  Ref<NavAgent> agent;             ///< This object's, taken at start.
  Ref<Animator> anim;              ///< This object's, taken at start.
  Ref<NPCController> controller;   ///< This object's, taken at start.
  float health = 10;               ///< Health points left.
  bool gettingHurt = false;        ///< A hurt reaction runs.
  float timer = 0;                 ///< Seconds of game time into the hurt reaction.
  float hurtTime = 0;              ///< Seconds of game time the reaction lasts.
  Ref<AttackBoxManager> atkManager;  ///< This object's, taken at start.
  std::vector<Ref<Collider>> cols;   ///< Ragdoll colliders.
  std::vector<Ref<Rigidbody>> bodies;  ///< Ragdoll bodies, kinematic until the fall.
  bool hurt1 = false;
  bool hurt2 = false;

  // One hit: `time` is the hurt box's base reaction length (seconds), `amount` the damage.
  void Hurt(BodyPart part, float time, float amount);
  // Animation event of the hurt clips: the second beat of the reaction.
  void BodyPartAnim2();
  // The timeline steps, scheduled by name.
  void Death();
  void RagdollStatic();

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

 private:
  void TakeParts();
  void PushBack(float distance);
  void KillReward();
  void Kill(BodyPart part);
  bool partsTaken_ = false;
};

class HurtBox final : public Component {
 public:
  BodyPart bodyPart = BodyPart::Chest;
  Ref<HealthScript> healthScript;  ///< Found at start on this object or above.
  float time = 0.3f;               ///< Seconds: the base length of the reaction to a hit here.
  Ref<ParticleSystem> ps;          ///< This object's, taken at start; bursts on head hits.

  void Damage(float amount);
  void DamageRecord(const fps::DamageInfo& info);
  void Awake() override;
};

class Deadbody final : public Component {
 public:
  void Start() override;
  void Freeze();
};

}  // namespace sr
