#pragma once
// ObjectiveTarget: a goal volume. On start its collider becomes a trigger and its mesh renderer
// (if any) is switched off, so the volume is invisible; whenever the player's collider (tagged
// "Player") enters it, the level is cleared at once. Every entry clears again.

#include "platform/engine/component.h"

namespace sr {

class ObjectiveTarget final : public Component {
 public:
  void Start() override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace sr
