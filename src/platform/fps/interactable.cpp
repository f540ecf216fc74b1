/*
 * Carries out the use of an object by a player. Use is the common path: it records the player,
 * runs the designer event and returns what TryInteract answers; a trigger volume gets there
 * through TriggerEntered once a recipient tag matches. Enabling registers with the hub of the
 * player already recorded, if there is one, and disabling undoes it.
 */
#include "platform/fps/interactable.h"

#include "platform/engine/registry.h"
#include "platform/engine/layers.h"
#include "platform/fps/framework_hooks.h"
#include "platform/physics/collider.h"

#include <algorithm>

namespace sr::fps {
bool Interactable::TryInteract(PlayerEventHub&) { return false; }

bool Interactable::EnemyAlived() const {
  const auto& inPlay = FrameworkHooks::Of(engine()).enemiesInPlay;
  const bool enemies = inPlay ? inPlay() : false;
  return checkForActiveEnemies && enemies;
}

bool Interactable::Use(PlayerEventHub& player) {
  if (!isActiveAndEnabled()) return false;
  // Recorded before the event runs, so whatever the event calls already finds this player.
  m_Player = Ref<PlayerEventHub>(&player);
  onInteract.Invoke();
  return TryInteract(player);
}

void Interactable::Start() {
  if (RecipientTags.empty()) RecipientTags.emplace_back(tags::kPlayer);
  if (interactType == InteractType::Trigger) {
    // Makes the collider a trigger here, so the data need not mark it as one.
    if (auto* collider = GetComponent<Collider>()) collider->set_isTrigger(true);
  }
}

void Interactable::OnEnable() {
  if (PlayerEventHub* player = m_Player.get()) {
    // Kept apart from m_Player, which a later use may point at another player; OnDisable must
    // unregister from the hub that was registered with.
    boundTo_ = m_Player;
    player->Register(this, [this](PlayerEventHub& h) { BindToPlayer(h); });
  }
}

void Interactable::OnDisable() {
  if (PlayerEventHub* player = boundTo_.get()) player->Unregister(this);
  boundTo_.reset();
}

void Interactable::OnTriggerEnter(Collider& other) { TriggerEntered(other.gameObject()); }

void Interactable::TriggerEntered(GameObject& other) {
  if (interactType != InteractType::Trigger || !isActiveAndEnabled()) return;
  if (std::none_of(RecipientTags.begin(), RecipientTags.end(), [&](const std::string& t) { return other.CompareTag(t); })) {
    return;
  }
  PlayerEventHub* player = PlayerEventHub::Of(other);
  // A tagged object without a hub leaves m_Player null and uses nothing.
  m_Player = Ref<PlayerEventHub>(player);
  if (player) Use(*player);
}

SR_ENUM(InteractType, {"Normal", 0}, {"Trigger", 1}, {"CollisionTrigger", 2});

SR_COMPONENT(Interactable, Component) {
  type.Field("InteractType", &Interactable::interactType)
      .Field("RecipientTags", &Interactable::RecipientTags)
      .Field("InteractDistance", &Interactable::InteractDistance)
      .Field("m_InteractCrosshair", &Interactable::m_InteractCrosshair)
      .Field("InteractText", &Interactable::InteractText)
      .Field("DelayShowingText", &Interactable::DelayShowingText)
      .Field("checkForActiveEnemies", &Interactable::checkForActiveEnemies)
      .Field("onInteract", &Interactable::onInteract)
      .Operation("FinishInteraction", &Interactable::FinishInteraction);
}

}  // namespace sr::fps
