#pragma once
// The game's own pickups, placed by designers and dropped by killed enemies. Each makes its
// collider a trigger when it starts and is taken once, by the collider tagged "Player": it
// gives its effect, plays its sound through the sound manager and destroys itself.
//   PickHealth   adds between a tenth of the player's maximum health and the maximum (both
//                ends included), whatever the player's health: above the maximum is allowed.
//   PickGoldbar  is worth 50 to 74 money (both included) times one more than the level's
//                index in tens (levels 0-9 ×1, 10-19 ×2, ...), paid to the level's tally and
//                the player's money at once, with one score refresh.
//   PickAmmo     gives `Amount` spare rounds for the weapon in hand (its bank's unit type).

#include "platform/engine/component.h"

#include <cstdint>
#include <memory>

namespace sr {
class AudioClip;
class Collider;
}

namespace sr::player {

class PickHealth final : public Component {
 public:
  std::shared_ptr<const AudioClip> pickSound;

  void Start() override;
  void OnTriggerEnter(Collider& other) override;
};

class PickGoldbar final : public Component {
 public:
  std::int32_t value = 0;  ///< What the bar was worth when taken.
  float multiplier = 1;    ///< Kept for designers; the worth follows the level only.
  std::shared_ptr<const AudioClip> pickSound;

  // The worth of a bar in the level of `levelIndex`, drawn now.
  static std::int32_t DrawValue(std::int32_t levelIndex);

  void Start() override;
  void OnTriggerEnter(Collider& other) override;
};

class PickAmmo final : public Component {
 public:
  std::int32_t Amount = 30;
  std::shared_ptr<const AudioClip> pickSound;

  void Start() override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace sr::player
