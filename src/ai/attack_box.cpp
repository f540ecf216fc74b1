/*
 * Turns an enemy's swing into a single hit on the player. The collider's enabled flag is the open
 * state: EnableAttack sets the damage and opens the box, and the first player collider to enter
 * takes the push, shake and damage, after which the box closes itself. A swing that misses stays
 * open until a Disable call. AttackBoxManager scales the amount and forwards it to one or both
 * boxes.
 */
#include "ai/attack_box.h"
#include "core/game_layers.h"

#include "core/game_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layers.h"
#include "platform/engine/math.h"
#include "platform/engine/registry.h"
#include "platform/fps/damage_info.h"
#include "platform/fps/player_event_hub.h"
#include "platform/physics/collider.h"

#include <algorithm>

namespace sr {

void AttackBox::Awake() {
  // Closed until an attack opens it.
  if (Collider* c = GetComponent<Collider>(); c && attackAmmount == 0) c->set_enabled(false);
}

void AttackBox::Start() { gameObject().set_layer(game::layer::kEnemyAttack); }

void AttackBox::EnableAttack(float amount) {
  attackAmmount = amount;
  if (Collider* c = GetComponent<Collider>()) c->set_enabled(true);
  // The push is a sixteenth of the damage, held to 0.2: an amount of 2 gives 0.125, and 3.2 or
  // more gives 0.2.
  pushValue = std::clamp(amount * 0.0625f, 0.0f, 0.2f);
}

void AttackBox::DisableAttack() {
  if (Collider* c = GetComponent<Collider>()) c->set_enabled(false);
  attackAmmount = 0;
}

// A box without a collider counts as closed.
bool AttackBox::open() const {
  const Collider* c = GetComponent<Collider>();
  return c && c->enabled();
}

void AttackBox::OnTriggerEnter(Collider& other) {
  // The open test also turns away a further contact reported after a hit has closed the box.
  if (!open() || !other.gameObject().CompareTag(game::tag::kPlayer)) return;
  // Takes the damage now, since DisableAttack zeroes attackAmmount at the end.
  const fps::DamageInfo record(attackAmmount, Ref<Transform>(&other.transform()), fps::DamageType::Impact);
  // Measured from the attacker's root, not from the box, so the push leads away from its body
  // wherever the limb is.
  const glm::vec3 direction = math::Normalize(other.transform().position() - transform().root().position());
  // Pushes and shakes go to the player as a whole; the damage to the touched collider's object.
  fps::PlayerEventHub* hub = fps::PlayerEventHub::Of(other.gameObject());
  GameObject& player = hub ? hub->gameObject() : other.gameObject();
  player.SendMessage("ForceImpact", direction * pushValue);
  player.SendMessage("CameraBombShake", pushValue / 10);
  // Cheat mode holds back only the damage; the push and shake have already gone out. With no
  // manager the damage applies.
  const GameManager* manager = GameManager::Instance();
  if (!manager || !manager->cheatModeActivated) {
    other.gameObject().SendMessage("Damage", record, SendMessageOptions::RequireReceiver);
  }
  // Closing here limits each opening to one hit.
  DisableAttack();
}

void AttackBoxManager::EnableAttack1Hitbox(float amount) {
  // An unset box is skipped. With attackMult 1.5, an amount of 2 arrives as 3.
  if (AttackBox* box = attack1.get()) box->EnableAttack(attackMult * amount);
}
void AttackBoxManager::DisableAttack1Hitbox() {
  if (AttackBox* box = attack1.get()) box->DisableAttack();
}
void AttackBoxManager::EnableAttack2Hitbox(float amount) {
  if (AttackBox* box = attack2.get()) box->EnableAttack(attackMult * amount);
}
void AttackBoxManager::DisableAttack2Hitbox() {
  if (AttackBox* box = attack2.get()) box->DisableAttack();
}
void AttackBoxManager::EnableDoubleAttack(float amount) {
  EnableAttack1Hitbox(amount);
  EnableAttack2Hitbox(amount);
}
void AttackBoxManager::DisableDoubleAttack() {
  DisableAttack2Hitbox();
  DisableAttack1Hitbox();
}

// Data and callers that go by name depend on these exact strings, including the spelling of
// attackAmmount.
SR_COMPONENT(AttackBox, Component) {
  type.Field("attackAmmount", &AttackBox::attackAmmount)
      .Field("pushValue", &AttackBox::pushValue)
      .Operation("EnableAttack", &AttackBox::EnableAttack)
      .Operation("DisableAttack", &AttackBox::DisableAttack);
}

SR_COMPONENT(AttackBoxManager, Component) {
  type.Field("attack1", &AttackBoxManager::attack1)
      .Field("attack2", &AttackBoxManager::attack2)
      .Field("attackMult", &AttackBoxManager::attackMult)
      .Operation("EnableAttack1Hitbox", &AttackBoxManager::EnableAttack1Hitbox)
      .Operation("DisableAttack1Hitbox", &AttackBoxManager::DisableAttack1Hitbox)
      .Operation("EnableAttack2Hitbox", &AttackBoxManager::EnableAttack2Hitbox)
      .Operation("DisableAttack2Hitbox", &AttackBoxManager::DisableAttack2Hitbox)
      .Operation("EnableDoubleAttack", &AttackBoxManager::EnableDoubleAttack)
      .Operation("DisableDoubleAttack", &AttackBoxManager::DisableDoubleAttack);
}

}  // namespace sr
