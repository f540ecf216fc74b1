#pragma once
// A pick-up that gives spare units of one kind to a player who walks into it.

#include "platform/fps/powerup_base.h"

#include <string>

namespace sr::demo {

class AmmoPowerup : public fps::PowerupBase {
 public:
  std::string UnitType;  ///< The kind of unit given ("PistolRound").
  int Amount = 12;

  bool TryGive(fps::PlayerEventHub& player) override;
};

}  // namespace sr::demo
