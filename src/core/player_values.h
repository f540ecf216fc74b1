#pragma once
// PlayerValues: the local player's values GameManager::GetPickable reads, answered from the
// player framework's event hub. The game's player adapter (a component of the player object)
// derives from it and makes itself the instance when enabled; with no instance GetPickable
// skips the ammunition and health rules.

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace sr {

class PlayerValues : public Component {
 public:
  ~PlayerValues() override = 0;

  static PlayerValues* Instance() { return instance_.get(); }
  static void SetInstance(PlayerValues* values) { instance_ = Ref<PlayerValues>(values); }

  virtual int SpareAmmo() const = 0;    // spare rounds for the current weapon
  virtual float Health() const = 0;     // hit points
  virtual float MaxHealth() const = 0;  // hit points

 private:
  static inline Ref<PlayerValues> instance_;
};

}  // namespace sr
