#pragma once
// An interactable that switches a set of objects (the range lights) on and off and stands every
// fallen target back up.

#include "platform/fps/interactable.h"

#include <vector>

namespace sr::demo {

class RangeSwitch : public fps::Interactable {
 public:
  std::vector<Ref<GameObject>> switched;  ///< Turned on and off together.
  bool on = true;

  bool TryInteract(fps::PlayerEventHub& player) override;
};

}  // namespace sr::demo
