/*
 * Turns contact with the player into health, money or ammunition. Start makes the collider a
 * trigger, and OnTriggerEnter then checks who touched it, gives the effect, plays the sound and
 * removes the object. The object's active flag doubles as the "already taken" mark, so it is
 * tested first and cleared on taking. Health and ammo stay in the level when there is nobody or
 * nothing to give to; a gold bar is used up even without a game manager.
 */
#include "player/pickups.h"

#include "core/game_layers.h"
#include "core/game_manager.h"
#include "core/level.h"
#include "core/level_tally.h"
#include "core/sound_cues.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/registry.h"
#include "platform/fps/ammo.h"
#include "platform/fps/player_event_hub.h"
#include "platform/fps/weapon_handler.h"
#include "platform/physics/collider.h"

namespace sr::player {
namespace {

void MakeTrigger(Component& pickup) {
  if (auto* collider = pickup.GetComponent<Collider>()) collider->set_isTrigger(true);
}

// The tag is read from the object that holds the collider, so an untagged child collider of the
// player takes nothing.
bool IsPlayer(const Collider& other) { return other.gameObject().CompareTag(game::tag::kPlayer); }

void PlaySound(const std::shared_ptr<const AudioClip>& clip) {
  if (SoundCues* sound = SoundCues::Instance(); sound && clip) sound->PlaySFX(clip);
}

// Used up: off at once (no second contact in this step), freed at the end of the frame.
void Consume(Component& pickup) {
  pickup.gameObject().SetActive(false);
  pickup.engine().Destroy(&pickup.gameObject());
}

}  // namespace

void PickHealth::Start() { MakeTrigger(*this); }

void PickHealth::OnTriggerEnter(Collider& other) {
  if (!IsPlayer(other) || !gameObject().activeSelf()) return;
  fps::PlayerEventHub* player = fps::PlayerEventHub::Local();
  if (!player) return;
  const float max = player->MaxHealth.Get();
  // The sum is not capped: with a maximum of 100 and health at 90, the draw of 10 to 100 leaves
  // 100 to 190.
  player->Health.Set(player->Health.Get() + Random::Global().Range(max / 10.0f, max));
  PlaySound(pickSound);
  Consume(*this);
}

std::int32_t PickGoldbar::DrawValue(std::int32_t levelIndex) {
  // The division is whole-number: level index 25 gives 25 / 10 + 1 = 3, so a draw of 60 pays 180.
  return Random::Global().Range(50, 75) * (levelIndex / 10 + 1);
}

void PickGoldbar::Start() { MakeTrigger(*this); }

void PickGoldbar::OnTriggerEnter(Collider& other) {
  if (!IsPlayer(other) || !gameObject().activeSelf()) return;
  GameManager* gm = GameManager::Instance();
  // Without a manager or a current level the index counts as 0, which pays the plain draw.
  value = DrawValue(gm && gm->currentLevel ? gm->currentLevel->index : 0);
  if (LevelTally* level = LevelTally::Instance()) level->score += value;
  if (gm) gm->score += value;
  // Raised after both totals have changed, so a listener reads the new sums.
  GameManager::UpdateScoreUI.Raise();
  gameObject().SetActive(false);
  PlaySound(pickSound);
  engine().Destroy(&gameObject());
}

void PickAmmo::Start() { MakeTrigger(*this); }

void PickAmmo::OnTriggerEnter(Collider& other) {
  if (!IsPlayer(other) || !gameObject().activeSelf()) return;
  fps::PlayerEventHub* player = fps::PlayerEventHub::Local();
  if (!player) return;
  auto* weapons = player->gameObject().GetComponent<fps::WeaponHandler>();
  auto* inventory = player->gameObject().GetComponent<fps::PlayerInventory>();
  // The box has no ammunition type of its own; the weapon held at the moment of contact decides
  // it.
  const fps::WeaponSetup* weapon = weapons ? weapons->CurrentWeapon() : nullptr;
  // Nothing to load (a melee weapon, bare hands): the box stays for later.
  if (!inventory || !weapon || !weapon->ammoBank) return;
  inventory->GiveUnits(weapon->ammoBank->unitType, Amount);
  PlaySound(pickSound);
  Consume(*this);
}

SR_COMPONENT(PickHealth, Component) { type.Field("pickSound", &PickHealth::pickSound); }

SR_COMPONENT(PickGoldbar, Component) {
  type.Field("multiplier", &PickGoldbar::multiplier);
  type.Field("pickSound", &PickGoldbar::pickSound);
}

SR_COMPONENT(PickAmmo, Component) {
  type.Field("Amount", &PickAmmo::Amount);
  type.Field("pickSound", &PickAmmo::pickSound);
}

}  // namespace sr::player
