#pragma once
// The range player's kit: at start, a loaded bank for each weapon of its WeaponHandler and
// `spareRounds` spare units of each.

#include "platform/fps/player_event_hub.h"

namespace sr::demo {

class RangeLoadout : public fps::PlayerComponent {
 public:
  int spareRounds = 60;

  void Start() override;

 protected:
  void BindToHub(fps::PlayerEventHub&) override {}
};

}  // namespace sr::demo
