/*
 * Carries a hit from a body part's box through to lost health, a timed hurt reaction or a staged
 * death. HurtBox::Damage passes the hit to HealthScript::Hurt, which scales it by RuleFor and
 * either starts the reaction that LateUpdate later ends or calls Kill. Kill pays the reward and
 * schedules Death by name, and Death schedules RagdollStatic. Once the dead flag is set, no later
 * hit reaches Kill.
 */
#include "ai/health_script.h"
#include "core/game_layers.h"

#include "ai/attack_box.h"
#include "ai/npc_controller.h"
#include "core/game_manager.h"
#include "core/level_tally.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/engine/random.h"
#include "platform/engine/registry.h"
#include "platform/engine/template.h"
#include "platform/fps/damage_info.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"

namespace sr {
namespace {

constexpr float kDeathDelay = 1.5f;     // seconds of game time from the killing hit to the ragdoll
constexpr float kFreezeDelay = 4.0f;    // from the ragdoll to the frozen body
constexpr float kDestroyDelay = 5.0f;   // from the frozen body to its removal
constexpr float kKillScore = 20;
constexpr float kHeadshotValue = 10;    // a headshot books 2 × this

struct PartRule {
  float damageScale;
  float dropRate;
  float hurtLoc;
  float push;  // world units; 0 for none
};

// hurtLoc has its own numbering, apart from the BodyPart values: the head is 1 in the enum but 5
// here, and BodyPartAnim2 tests for these numbers. A value outside the enum gets the chest's rule.
PartRule RuleFor(BodyPart part) {
  switch (part) {
    case BodyPart::Head: return {100, 0.65f, 5, 0.1f};
    case BodyPart::LeftArm: return {1, 0.35f, 2, 0};
    case BodyPart::RightArm: return {1, 0.35f, 4, 0};
    case BodyPart::Legs: return {1, 0.35f, 3, 0};
    case BodyPart::Chest: break;
  }
  return {1, 0.35f, 1, 0.1f};
}

}  // namespace

SR_ENUM(BodyPart, {"Chest", 0}, {"Head", 1}, {"LeftArm", 2}, {"RightArm", 3}, {"Legs", 4});

void HealthScript::Awake() {
  agent = Ref<NavAgent>(GetComponent<NavAgent>());
  anim = Ref<Animator>(GetComponent<Animator>());
  controller = Ref<NPCController>(GetComponent<NPCController>());
  atkManager = Ref<AttackBoxManager>(GetComponent<AttackBoxManager>());
}

void HealthScript::Start() { TakeParts(); }

// Runs its body once, from Start or from Kill, since an enemy may be killed before its Start. Each
// list is filled only if data left it empty.
void HealthScript::TakeParts() {
  if (partsTaken_) return;
  partsTaken_ = true;
  if (cols.empty()) {
    for (HurtBox* box : gameObject().GetComponentsInChildren<HurtBox>(true)) {
      if (Collider* c = box->GetComponent<Collider>()) cols.emplace_back(c);
    }
  }
  if (bodies.empty()) {
    for (Rigidbody* body : gameObject().GetComponentsInChildren<Rigidbody>(true)) bodies.emplace_back(body);
  }
}

void HealthScript::PushBack(float distance) {
  Transform& self = transform();
  const glm::vec3 target = controller ? controller->TargetPosition() : self.position();
  self.set_position(self.position() + math::Normalize(self.position() - target) * distance);
}

void HealthScript::Hurt(BodyPart part, float time, float amount) {
  if (dead) return;
  GameManager* manager = GameManager::Instance();
  if (NPCController* npc = controller.get(); npc && !npc->aiActive) {
    if (manager) manager->AddEnemy(npc);
    npc->aiActive = true;
    npc->distanceToRun = 100;  // a woken enemy runs at whoever hurt it
  }
  // The default box time of 0.3 gives a reaction of 0.9 s. A hit during a reaction sets a new
  // length but leaves timer running, so the time already spent counts toward it.
  hurtTime = time * 3;

  const PartRule rule = RuleFor(part);
  // With 10 health, a hit of 4 on the chest leaves 6; on the head it costs 4 × 100 = 400 and
  // kills.
  health -= amount * rule.damageScale;
  if (part == BodyPart::Head && manager) manager->HeadshotTaken(kHeadshotValue);
  // Stored before Kill, because KillReward reads the killing hit's rate back from the manager.
  if (manager) manager->dropRate = rule.dropRate;

  if (health <= 0) {
    Kill(part);
    return;
  }

  Animator* a = anim.get();
  // gettingHurt still describes the time before this hit; setting it any earlier would make every
  // reaction Hurt2.
  if (a) a->SetTrigger(gettingHurt ? "Hurt2" : "Hurt");
  if (a) a->SetFloat("HurtLoc", rule.hurtLoc);
  if (rule.push > 0) PushBack(rule.push);
  gettingHurt = true;
  if (a && a->layerCount() > 1) a->SetLayerWeight(1, 1);
}

void HealthScript::KillReward() {
  GameManager* manager = GameManager::Instance();
  if (manager) {
    if (std::shared_ptr<Template> pickable = manager->GetPickable()) {
      // At a rate of 0.65 a roll of 0.64 drops the pickup and a roll of 0.65 does not.
      if (Random::Global().ValueBelowOne() < manager->dropRate) {
        const glm::vec3 at = transform().position() + transform().up() * 0.1f;
        engine().Instantiate(*pickable, at, math::kIdentity);
        log::Info("Drop {}", pickable->name());
      }
    }
  }
  if (LevelTally* tally = LevelTally::Instance()) tally->score += static_cast<std::int32_t>(kKillScore);
  if (manager) manager->AddScore(kKillScore);
  GameManager::UpdateScoreUI.Raise();
}

void HealthScript::Kill(BodyPart part) {
  KillReward();
  if (NPCController* npc = controller.get()) {
    npc->Death();
    if (GameManager* manager = GameManager::Instance()) manager->RemoveEnemy(npc);
  }
  dead = true;
  TakeParts();
  for (const Ref<Collider>& collider : cols) {
    if (Collider* c = collider.get()) {
      c->set_enabled(true);
      c->gameObject().set_layer(game::layer::kDeadEnemy);
    }
  }
  Invoke("Death", kDeathDelay);
  if (Animator* a = anim.get()) {
    a->SetTrigger("Death");
    a->SetFloat("DeathLoc", part == BodyPart::Legs ? 2.0f : 1.0f);
  }
}

void HealthScript::Death() {
  // Death disables this component further down, so a second call ends here and the kill is not
  // counted twice.
  if (!enabled()) return;
  dead = true;
  for (const Ref<Rigidbody>& body : bodies) {
    if (Rigidbody* b = body.get()) b->set_isKinematic(false);
  }
  NPCController* npc = controller.get();
  if (npc) npc->aiActive = false;
  // With the animator off, EnemyPose::LateUpdate returns early as well and no longer writes over
  // the falling parts.
  if (Animator* a = anim.get()) a->set_enabled(false);
  NavAgent* nav = agent.get();
  if (nav) nav->set_isStopped(true);
  if (npc) npc->set_enabled(false);
  set_enabled(false);
  if (nav) nav->set_enabled(false);
  // A strike cut short by the ragdoll cannot rely on its clip's closing event, so both boxes are
  // closed here.
  if (AttackBoxManager* boxes = atkManager.get()) {
    if (AttackBox* box = boxes->attack1.get()) box->DisableAttack();
    if (AttackBox* box = boxes->attack2.get()) box->DisableAttack();
  }
  if (GameManager* manager = GameManager::Instance()) manager->killCount += 1;
  if (LevelTally* tally = LevelTally::Instance()) tally->enemyKilled += 1;
  // Cuts a death cry that is still playing.
  if (AudioSource* source = GetComponent<AudioSource>()) source->Stop();
  // The component is already disabled at this point, so the freeze depends on Invoke still firing
  // for it.
  Invoke("RagdollStatic", kFreezeDelay);
}

void HealthScript::RagdollStatic() {
  for (const Ref<Rigidbody>& body : bodies) {
    if (Rigidbody* b = body.get()) b->set_isKinematic(true);
  }
  if (GameManager* manager = GameManager::Instance()) manager->UpdateEnemiesList();
  engine().Destroy(&gameObject(), kDestroyDelay);
}

void HealthScript::LateUpdate() {
  NavAgent* nav = agent.get();
  if (dead) {
    if (nav) nav->set_isStopped(true);
    return;
  }
  if (!gettingHurt) return;
  timer += time().deltaTime;
  if (nav) nav->set_isStopped(true);
  if (timer > hurtTime) {
    gettingHurt = false;
    Animator* a = anim.get();
    if (a) a->SetFloat("HurtLoc", 0);
    if (nav) nav->set_isStopped(false);
    timer = 0;
    hurt1 = false;
    if (a && a->layerCount() > 1) a->SetLayerWeight(1, 0);
  }
}

// The exact comparisons work because Hurt and LateUpdate write small whole numbers, which a float
// holds exactly. The left arm and legs, which Hurt does not push, are pushed here; the right arm
// (4) is not, and 0, left once the reaction has ended, does nothing.
void HealthScript::BodyPartAnim2() {
  Animator* a = anim.get();
  if (!a) return;
  const float where = a->GetFloat("HurtLoc");
  if (where == 1 || where == 2 || where == 3 || where == 5) {
    a->SetInteger("HurtLoc", 1);
    PushBack(0.15f);
  } else if (where == 4) {
    a->SetInteger("HurtLoc", 4);
  }
}

void HurtBox::Awake() {
  if (!healthScript) healthScript = Ref<HealthScript>(gameObject().GetComponentInParent<HealthScript>());
  if (!ps) ps = Ref<ParticleSystem>(GetComponent<ParticleSystem>());
}

void HurtBox::Damage(float amount) {
  HealthScript* health = healthScript.get();
  // Hurt tests dead too, but testing it here also keeps a head hit on a corpse from emitting
  // particles.
  if (!enabled() || !health || health->dead) return;
  if (bodyPart == BodyPart::Head) {
    if (ParticleSystem* burst = ps.get()) burst->Emit(20);
  }
  health->Hurt(bodyPart, time, amount);
}

void HurtBox::DamageRecord(const fps::DamageInfo& info) { Damage(info.Damage); }

void Deadbody::Start() { Invoke("Freeze", 2.0f); }

void Deadbody::Freeze() {
  for (Rigidbody* body : gameObject().GetComponentsInChildren<Rigidbody>(true)) body->set_isKinematic(true);
}

// Invoke finds Death and RagdollStatic by these strings, so renaming one here means changing its
// Invoke call as well.
SR_COMPONENT(HealthScript, EnemyHealth) {
  type.Field("health", &HealthScript::health)
      .Field("cols", &HealthScript::cols)
      .Field("bodies", &HealthScript::bodies)
      .Operation("BodyPartAnim2", &HealthScript::BodyPartAnim2)
      .Operation("Death", &HealthScript::Death)
      .Operation("RagdollStatic", &HealthScript::RagdollStatic);
}

SR_COMPONENT(HurtBox, Component) {
  type.Field("bodyPart", &HurtBox::bodyPart)
      .Field("time", &HurtBox::time)
      .Field("ps", &HurtBox::ps)
      .Message("Damage", &HurtBox::Damage)
      .Message("Damage", &HurtBox::DamageRecord);
}

SR_COMPONENT(Deadbody, Component) { type.Operation("Freeze", &Deadbody::Freeze); }

}  // namespace sr
