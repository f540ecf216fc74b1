/*
 * Runs a pick-up through its cycle: a trigger contact offers it to the other object, a successful
 * TryGive takes it, and a timed Respawn offers it again. available_ carries the state between the
 * two.
 */
#include "platform/fps/powerup_base.h"

#include "platform/engine/layers.h"
#include "platform/engine/registry.h"
#include "platform/fps/audio_utility.h"
#include "platform/physics/collider.h"

#include <algorithm>

namespace sr::fps {

void PowerupBase::Start() {
  if (RecipientTags.empty()) RecipientTags.emplace_back(tags::kPlayer);
}

void PowerupBase::OnTriggerEnter(Collider& other) { Contact(other.gameObject()); }

void PowerupBase::Contact(GameObject& other) {
  if (!available_ || !isActiveAndEnabled()) return;
  if (std::none_of(RecipientTags.begin(), RecipientTags.end(), [&](const std::string& t) { return other.CompareTag(t); })) {
    return;
  }
  PlayerEventHub* player = PlayerEventHub::Of(other);
  // A refused gift leaves the power-up available and silent, ready for the next contact.
  if (!player || !TryGive(*player)) return;
  available_ = false;
  AudioUtility::PlaySound(gameObject(), PickupSound);
  // Switches off the children and not the object itself, which must stay active for the respawn to
  // arrive.
  for (int i = 0; i < transform().childCount(); ++i) transform().GetChild(i).gameObject().SetActive(false);
  if (RespawnDuration > 0) Invoke("Respawn", RespawnDuration);
}

void PowerupBase::Respawn() {
  // Respawn can also be called directly; when the power-up is already available, nothing happens
  // and no sound plays.
  if (available_) return;
  available_ = true;
  for (int i = 0; i < transform().childCount(); ++i) transform().GetChild(i).gameObject().SetActive(true);
  AudioUtility::PlaySound(gameObject(), RespawnSound);
}

SR_COMPONENT(PowerupBase, Component) {
  type.Field("RecipientTags", &PowerupBase::RecipientTags)
      .Field("RespawnDuration", &PowerupBase::RespawnDuration).AtLeast(0)
      .Field("PickupSound", &PowerupBase::PickupSound)
      .Field("RespawnSound", &PowerupBase::RespawnSound)
      .Operation("Respawn", &PowerupBase::Respawn);
}

}  // namespace sr::fps
